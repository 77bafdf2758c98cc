// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The codes the engine makes itself ("%%", "%t", "%v", "%f", "##"), and
// the names of the catalogue that no modifier expands: the engine copies
// them as written, by its rule for a '#' without a modifier.
#pragma once

#include "expand/row.h"

namespace fn::own_codes {

inline constexpr modifier_row rows[] = {
    {{"%%", "a percent sign", "", "100%%_#s"}, section::text},
    {{"%t", "the two characters %t (not a tab)", "", "%t_#s"}, section::text},
    {.description = {"%v", "milliseconds, 3 digits", "", "%v"}, .part = section::time, .distinguishes_files = true},
    {.description = {"%f", "hundredths of a second, 2 digits", "", "%f"},
     .part = section::time,
     .distinguishes_files = true},
    {{"##", "a #", "", "##_#s"}, section::text},
};

inline constexpr char stays[] = "stays as written: no modifier expands it";
inline constexpr char power[] = "read as #P, the preset name, and the text after it";

constexpr modifier_row name(const char *text, const char *meaning = stays, bool marked = false) noexcept {
    return {{text, meaning, "", ""}, section::unexpanded, listing::unlisted, marked};
}

inline constexpr modifier_row unexpanded[] = {
    name("#F"),
    name("#L"),
    name("#WB", stays, true),
    name("#WOS", stays, true),
    name("#WTC", stays, true),
    name("#WTF", stays, true),
    name("#WIS", stays, true),
    name("#op"),
    name("#or"),
    name("#PWR:mom", power),
    name("#PWR:avg", power),
    name("#PWR:max", power),
    name("#AQPM1.0"),
    name("#AQPM2.5"),
    name("#AQPM4.0"),
    name("#AQPM10.0"),
    name("#AQTEMP"),
    name("#AQHUM"),
    name("#AQCO2"),
    name("#AQNOX"),
    name("#AQVOC"),
    name("#AQAQI"),
};

}  // namespace fn::own_codes
