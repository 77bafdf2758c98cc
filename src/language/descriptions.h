// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The rows' descriptions and section names in a catalogue's language, for
// the explain calls and the whole offer. Never on the expansion's path.
#pragma once

#include "expand/row.h"
#include "formatname.h"
#include "language/language.h"

namespace fn::language {

// The record of `english` (a row's description or one of the other time
// forms') with its meaning and argument in c's language; its code and
// example stay as they are. `english` itself for null c, a null or an
// unknown record, or no memory. The record lives as long as the process.
const formatname_description *translated(const catalogue *c, const formatname_description *english) noexcept;

// A section's name in c's language.
const char *section_text(const catalogue *c, section s) noexcept;

}  // namespace fn::language
