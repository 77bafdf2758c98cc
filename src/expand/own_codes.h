// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The codes the engine makes itself ("%%", "%t", "%v", "%f", "##"), and
// the names of the catalogue that no modifier expands: the engine copies
// them as written, by its rule for a '#' without a modifier.
#pragma once

#include "expand/row.h"

namespace fn::own_codes {

inline constexpr modifier_row rows[] = {
    {.description = {"%%", "a percent sign", "", "100%%_#s"}, .part = section::text},
    {.description = {"%t", "the two characters %t (not a tab)", "", "%t_#s"},
     .part = section::text,
     .offer = listing::unlisted,
     .published = false},
    {.description = {"%v", "milliseconds, 3 digits", "", "%v"}, .part = section::time, .distinguishes_files = true},
    {.description = {"%f", "hundredths of a second, 2 digits", "", "%f"},
     .part = section::time,
     .distinguishes_files = true},
    {.description = {"##", "a #", "", "##_#s"}, .part = section::text},
};

inline constexpr char stays[] = "stays as written: no modifier expands it";
inline constexpr char power[] = "read as #P, the preset name, and the text after it";

inline constexpr modifier_row unexpanded[] = {
    {.description = {"#F", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#L", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#WB", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted, .marked = true},
    {.description = {"#WOS", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted, .marked = true},
    {.description = {"#WTC", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted, .marked = true},
    {.description = {"#WTF", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted, .marked = true},
    {.description = {"#WIS", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted, .marked = true},
    {.description = {"#op", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#or", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#PWR:mom", power, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#PWR:avg", power, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#PWR:max", power, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#AQPM1.0", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#AQPM2.5", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#AQPM4.0", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#AQPM10.0", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#AQTEMP", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#AQHUM", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#AQCO2", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#AQNOX", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#AQVOC", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
    {.description = {"#AQAQI", stays, "", ""}, .part = section::unexpanded, .offer = listing::unlisted},
};

}  // namespace fn::own_codes
