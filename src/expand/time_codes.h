// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The strftime codes that the catalogue lists, and which conversions
// strftime knows: the engine copies a '%' and the next character for it
// and leaves the rest of a code to strftime.
#pragma once

#include "expand/row.h"

namespace fn::time_codes {

// Whether a strftime conversion is known: alternative is '\0', 'E' or 'O'.
bool known_time_conversion(char alternative, char conversion) noexcept;

// These rows name no reader, handler or probe, because strftime prints the codes. The can_hold
// marks tell what the printed text may contain: "%D" gives 09/27/23 and so holds slashes, "%T"
// gives 22:13:20 and holds colons, while "%F" gives 2023-09-27 and needs no mark. Names such as
// "%B" depend on the locale, hence non_ascii, and "%e", "%k" and "%l" put a blank before a single
// digit. A code added here must also be in the plain list of known_time_conversion, or that
// function reports it as unknown.
inline constexpr modifier_row rows[] = {
    {.description = {"%c", "date and time", "", "%c_#s"}, .part = section::time, .can_hold = holds::colon | holds::blank | holds::non_ascii},
    {.description = {"%D", "%m/%d/%y", "", "%D_#s"}, .part = section::time, .can_hold = holds::slash},
    {.description = {"%F", "%Y-%m-%d", "", "%F_#s"}, .part = section::time},
    {.description = {"%p", "AM or PM", "", "%p_#s"}, .part = section::time, .can_hold = holds::non_ascii},
    {.description = {"%r", "12-hour time", "", "%r_#s"}, .part = section::time, .can_hold = holds::colon | holds::blank | holds::non_ascii},
    {.description = {"%R", "%H:%M", "", "%R_#s"}, .part = section::time, .can_hold = holds::colon},
    {.description = {"%T", "%H:%M:%S", "", "%T_#s"}, .part = section::time, .can_hold = holds::colon},
    {.description = {"%X", "time", "", "%X_#s"}, .part = section::time, .can_hold = holds::colon | holds::non_ascii},
    {.description = {"%z", "offset from UTC", "", "%z_#s"}, .part = section::time},
    {.description = {"%Z", "time zone name", "", "%Z_#s"}, .part = section::time, .can_hold = holds::non_ascii},
    {.description = {"%C", "century", "", "%C_#s"}, .part = section::time},
    {.description = {"%G", "ISO 8601 week-based year", "", "%G_#s"}, .part = section::time},
    {.description = {"%g", "same, 2 digits", "", "%g_#s"}, .part = section::time},
    {.description = {"%Y", "year", "", "%Y_#s"}, .part = section::time},
    {.description = {"%y", "year, 2 digits", "", "%y_#s"}, .part = section::time},
    {.description = {"%b", "month, abbreviated", "", "%b_#s"}, .part = section::time, .can_hold = holds::non_ascii},
    {.description = {"%B", "month", "", "%B_#s"}, .part = section::time, .can_hold = holds::non_ascii},
    {.description = {"%h", "same as %b", "", "%h_#s"}, .part = section::time, .can_hold = holds::non_ascii},
    {.description = {"%m", "month, 01-12", "", "%m_#s"}, .part = section::time},
    {.description = {"%U", "week of the year, from Sunday", "", "%U_#s"}, .part = section::time},
    {.description = {"%V", "ISO 8601 week", "", "%V_#s"}, .part = section::time},
    {.description = {"%W", "week of the year, from Monday", "", "%W_#s"}, .part = section::time},
    {.description = {"%a", "weekday, abbreviated", "", "%a_#s"}, .part = section::time, .can_hold = holds::non_ascii},
    {.description = {"%A", "weekday", "", "%A_#s"}, .part = section::time, .can_hold = holds::non_ascii},
    {.description = {"%d", "day of the month, 01-31", "", "%d_#s"}, .part = section::time},
    {.description = {"%e", "day of the month, blank-padded", "", "%e_#s"}, .part = section::time, .can_hold = holds::blank},
    {.description = {"%j", "day of the year", "", "%j_#s"}, .part = section::time},
    {.description = {"%u", "weekday, 1 = Monday", "", "%u_#s"}, .part = section::time},
    {.description = {"%w", "weekday, 0 = Sunday", "", "%w_#s"}, .part = section::time},
    {.description = {"%H", "hour, 00-23", "", "%H_#s"}, .part = section::time},
    {.description = {"%I", "hour, 01-12", "", "%I_#s"}, .part = section::time},
    {.description = {"%k", "hour, blank-padded", "", "%k_#s"}, .part = section::time, .can_hold = holds::blank},
    {.description = {"%l", "hour 1-12, blank-padded", "", "%l_#s"}, .part = section::time, .can_hold = holds::blank},
    {.description = {"%M", "minute", "", "%M_#s"}, .part = section::time},
    {.description = {"%s", "seconds since 1970", "", "%s_#s"}, .part = section::time},
    {.description = {"%S", "second", "", "%S_#s"}, .part = section::time},
};

// The E and O forms strftime knows, and the conversions the catalogue has
// no row for: what the engine hands to strftime beyond the catalogue, for
// the descriptions of a template's elements. They are no rows: nothing
// offers them.
inline constexpr formatname_description other_forms[] = {
    {"%n", "a newline", "", ""},
    {"%P", "am or pm, lower case", "", "%P_#s"},
    {"%x", "date", "", "%x_#s"},
    {"%Ec", "date and time, the locale's alternative form", "", "%Ec_#s"},
    {"%EC", "era name (century where the locale has no era)", "", "%EC_#s"},
    {"%Ex", "date, the locale's alternative form", "", "%Ex_#s"},
    {"%EX", "time, the locale's alternative form", "", "%EX_#s"},
    {"%Ey", "year of the era (2-digit year where the locale has no era)", "", "%Ey_#s"},
    {"%EY", "year with era (the year where the locale has no era)", "", "%EY_#s"},
    {"%Ob", "month, abbreviated, the locale's alternative form", "", "%Ob_#s"},
    {"%OB", "month, the locale's alternative form", "", "%OB_#s"},
    {"%Oh", "same as %Ob", "", "%Oh_#s"},
    {"%Od", "day of the month, the locale's alternative digits", "", "%Od_#s"},
    {"%Oe", "day of the month, blank-padded, alternative digits", "", "%Oe_#s"},
    {"%OH", "hour 00-23, the locale's alternative digits", "", "%OH_#s"},
    {"%OI", "hour 01-12, the locale's alternative digits", "", "%OI_#s"},
    {"%Ok", "hour, blank-padded, alternative digits", "", "%Ok_#s"},
    {"%Om", "month 01-12, the locale's alternative digits", "", "%Om_#s"},
    {"%OM", "minute, the locale's alternative digits", "", "%OM_#s"},
    {"%OS", "second, the locale's alternative digits", "", "%OS_#s"},
    {"%Ou", "weekday 1-7, the locale's alternative digits", "", "%Ou_#s"},
    {"%OU", "week from Sunday, the locale's alternative digits", "", "%OU_#s"},
    {"%OV", "ISO 8601 week, the locale's alternative digits", "", "%OV_#s"},
    {"%Ow", "weekday 0-6, the locale's alternative digits", "", "%Ow_#s"},
    {"%OW", "week from Monday, the locale's alternative digits", "", "%OW_#s"},
    {"%Oy", "year, 2 digits, the locale's alternative digits", "", "%Oy_#s"},
};

}  // namespace fn::time_codes
