// The strftime codes that the catalogue lists, and what strftime knows:
// the engine copies a '%' and the next character for it and leaves the
// rest of a code to strftime.
#include <cstring>

#include "expand/engine.h"

namespace fn {

namespace {

constexpr formatname_description strftime_descriptions[] = {
    {"%c", "date and time", "", "%c_#s"},
    {"%D", "%m/%d/%y", "", "%D_#s"},
    {"%F", "%Y-%m-%d", "", "%F_#s"},
    {"%p", "AM or PM", "", "%p_#s"},
    {"%r", "12-hour time", "", "%r_#s"},
    {"%R", "%H:%M", "", "%R_#s"},
    {"%T", "%H:%M:%S", "", "%T_#s"},
    {"%X", "time", "", "%X_#s"},
    {"%z", "offset from UTC", "", "%z_#s"},
    {"%Z", "time zone name", "", "%Z_#s"},
    {"%C", "century", "", "%C_#s"},
    {"%G", "ISO 8601 week-based year", "", "%G_#s"},
    {"%g", "same, 2 digits", "", "%g_#s"},
    {"%Y", "year", "", "%Y_#s"},
    {"%y", "year, 2 digits", "", "%y_#s"},
    {"%b", "month, abbreviated", "", "%b_#s"},
    {"%B", "month", "", "%B_#s"},
    {"%h", "same as %b", "", "%h_#s"},
    {"%m", "month, 01-12", "", "%m_#s"},
    {"%U", "week of the year, from Sunday", "", "%U_#s"},
    {"%V", "ISO 8601 week", "", "%V_#s"},
    {"%W", "week of the year, from Monday", "", "%W_#s"},
    {"%a", "weekday, abbreviated", "", "%a_#s"},
    {"%A", "weekday", "", "%A_#s"},
    {"%d", "day of the month, 01-31", "", "%d_#s"},
    {"%e", "day of the month, blank-padded", "", "%e_#s"},
    {"%j", "day of the year", "", "%j_#s"},
    {"%u", "weekday, 1 = Monday", "", "%u_#s"},
    {"%w", "weekday, 0 = Sunday", "", "%w_#s"},
    {"%H", "hour, 00-23", "", "%H_#s"},
    {"%I", "hour, 01-12", "", "%I_#s"},
    {"%k", "hour, blank-padded", "", "%k_#s"},
    {"%l", "hour 1-12, blank-padded", "", "%l_#s"},
    {"%M", "minute", "", "%M_#s"},
    {"%s", "seconds since 1970", "", "%s_#s"},
    {"%S", "second", "", "%S_#s"},
};

}  // namespace

std::span<const formatname_description> time_code_descriptions() noexcept { return strftime_descriptions; }

// glibc's conversions, with its E and O forms.
bool known_time_conversion(char alternative, char conversion) noexcept {
    if (conversion == '\0') return false;
    if (alternative == 'E') return std::strchr("cCxXyY", conversion) != nullptr;
    if (alternative == 'O') return std::strchr("bBhdeHIkmMSuUVwWy", conversion) != nullptr;
    return std::strchr("aAbBcCdDeFgGhHIjklmMnpPrRsStTuUVwWxXyYzZ", conversion) != nullptr;
}

}  // namespace fn
