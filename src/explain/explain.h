// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The explain call with the language of its texts, for the calls that take
// one.
#pragma once

#include "formatname.h"

namespace fn {

// formatname_explain() with its descriptions in the first of `languages`
// that has a catalogue (the forms of language::find(); null: the
// environment's), and the explanation's language saying which.
formatname_explanation *explain_in(const char *tmpl, const char *keep, formatname_context *ctx,
                                   const formatname_instant *when, const char *languages) noexcept;

}  // namespace fn
