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

constexpr modifier_row code(const char *text, const char *meaning, const char *example) noexcept {
    return {{text, meaning, "", example}, section::time};
}

inline constexpr modifier_row rows[] = {
    code("%c", "date and time", "%c_#s"),
    code("%D", "%m/%d/%y", "%D_#s"),
    code("%F", "%Y-%m-%d", "%F_#s"),
    code("%p", "AM or PM", "%p_#s"),
    code("%r", "12-hour time", "%r_#s"),
    code("%R", "%H:%M", "%R_#s"),
    code("%T", "%H:%M:%S", "%T_#s"),
    code("%X", "time", "%X_#s"),
    code("%z", "offset from UTC", "%z_#s"),
    code("%Z", "time zone name", "%Z_#s"),
    code("%C", "century", "%C_#s"),
    code("%G", "ISO 8601 week-based year", "%G_#s"),
    code("%g", "same, 2 digits", "%g_#s"),
    code("%Y", "year", "%Y_#s"),
    code("%y", "year, 2 digits", "%y_#s"),
    code("%b", "month, abbreviated", "%b_#s"),
    code("%B", "month", "%B_#s"),
    code("%h", "same as %b", "%h_#s"),
    code("%m", "month, 01-12", "%m_#s"),
    code("%U", "week of the year, from Sunday", "%U_#s"),
    code("%V", "ISO 8601 week", "%V_#s"),
    code("%W", "week of the year, from Monday", "%W_#s"),
    code("%a", "weekday, abbreviated", "%a_#s"),
    code("%A", "weekday", "%A_#s"),
    code("%d", "day of the month, 01-31", "%d_#s"),
    code("%e", "day of the month, blank-padded", "%e_#s"),
    code("%j", "day of the year", "%j_#s"),
    code("%u", "weekday, 1 = Monday", "%u_#s"),
    code("%w", "weekday, 0 = Sunday", "%w_#s"),
    code("%H", "hour, 00-23", "%H_#s"),
    code("%I", "hour, 01-12", "%I_#s"),
    code("%k", "hour, blank-padded", "%k_#s"),
    code("%l", "hour 1-12, blank-padded", "%l_#s"),
    code("%M", "minute", "%M_#s"),
    code("%s", "seconds since 1970", "%s_#s"),
    code("%S", "second", "%S_#s"),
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
