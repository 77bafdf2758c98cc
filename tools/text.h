// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The tool's own texts (--help, its messages, the lines of --explain,
// --check and --list) in the language of its environment: LANGUAGE, or
// LC_ALL, LC_MESSAGES, LANG, as gettext reads them, from the catalogues
// the library's texts come from. English where there is none.
#pragma once

#include "language/language.h"

namespace tool {

// The translation of `english`; `english` itself where there is none.
// A printf format stays one with the same conversions.
const char *tr(const char *english) __attribute__((format_arg(1)));

}  // namespace tool

// A text to translate where it is shown.
#define _(text) ::tool::tr(text)
