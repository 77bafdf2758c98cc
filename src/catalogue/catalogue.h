// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// What the catalogue's descriptions offer to the explain call.
#pragma once

#include <cstddef>

#include "expand/row.h"
#include "formatname.h"

namespace fn {

// The description of the longest code of at most `limit` bytes that text
// begins with, or null.
const formatname_description *longest_description(const char *text, size_t limit) noexcept;

// The one rule of what this camera offers now, for the whole offer: a row
// of the published table when `list`, what formatname_get_modifiers()
// returned, holds it (so a host's change to the table counts); a code
// added since when its row is listed and its probe holds, asked afresh.
bool offered_now(const modifier_row &r, const formatname_modifier *list) noexcept;

}  // namespace fn
