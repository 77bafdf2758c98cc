// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// What the catalogue's descriptions and its rule of what is offered give
// the explain call and the whole offer.
#pragma once

#include <cstddef>

#include "expand/row.h"
#include "formatname.h"

namespace fn {

// The description of the longest code of at most `limit` bytes that text
// begins with, or null.
const formatname_description *longest_description(const char *text, size_t limit) noexcept;

// The description of one of strftime's forms that no row has ("%Ec",
// "%x"), or null.
const formatname_description *time_form(const char *code) noexcept;

// strftime's conversions that the engine hands on and no row has; the
// whole offer lists them with the time codes. The E and O forms are
// variants of their codes and are not listed.
inline constexpr const char *extra_time_codes[] = {"%P", "%x", "%n"};

// The one rule of what this camera offers now, for the whole offer: a
// sequence number always (every camera expands it); a row of the published
// table when `list`, what formatname_get_modifiers() returned, holds it (so
// a host's change to the table counts); a code added since when its row is
// listed and its probe holds, asked afresh.
bool offered_now(const modifier_row &r, const formatname_modifier *list) noexcept;

}  // namespace fn
