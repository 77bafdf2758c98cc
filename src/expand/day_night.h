// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#dn": the day/night state of the event's video source.
#pragma once

#include "expand/row.h"

namespace fn::day_night {

element read_day_night(const char *at) noexcept;
step day_night(expansion &, const char *) noexcept;
// Video source 1 reports a day/night state in the buffer "#dn" uses.
bool day_night_exists() noexcept;

inline constexpr modifier_row rows[] = {
    {.description = {"#dn", "day/night state of the video source", "", "#dn_#s"},
     .part = section::day_night,
     .offer = listing::unlisted,
     .offered = day_night_exists,
     .read = read_day_night,
     .expand = day_night,
     .needs_context = true},
};

}  // namespace fn::day_night
