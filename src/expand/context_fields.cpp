// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#e", "#f", "#N", "#t", "#u", "#w": texts of the context;
// "#s", "#S", "#v", "#V", "#c", "#r", "#R", "#b", "#B": its numbers.
// Each consumes the '#' and its letter and nothing more.
#include <climits>
#include <cmath>

#include "expand/context_fields.h"

namespace fn::context_fields {

namespace {

// A null field appends nothing; a text is appended whole or not at all.
step text(expansion &x, const char *field) noexcept {
    if (field == nullptr) return {2, true};
    return {2, x.append_text(field)};
}

// "#R" rounds half up for values of zero and above: r + 0.5 truncated
// toward zero, saturated at the limits of a 32-bit int, NaN as 0.
int32_t rounded(double r) noexcept {
    double k = r + 0.5;
    if (std::isnan(k)) return 0;
    if (k >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (k <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(k);
}

}  // namespace

element read_field(const char *) noexcept { return {2, shape::whole}; }

step event_name(expansion &x, const char *) noexcept { return text(x, x.ctx()->event_name); }
step file_name(expansion &x, const char *) noexcept { return text(x, x.ctx()->file_name); }
step action_start_time(expansion &x, const char *) noexcept { return text(x, x.ctx()->action_start_time); }
step trigger(expansion &x, const char *) noexcept { return text(x, x.ctx()->trigger); }
step user_string(expansion &x, const char *) noexcept { return text(x, x.ctx()->user_string); }
step motion_window(expansion &x, const char *) noexcept { return text(x, x.ctx()->motion_window); }

step sequence_five_digits(expansion &x, const char *) noexcept {
    return {2, x.append_decimal(5, x.ctx()->sequence_number % 100000u, '0')};
}

step sequence_ten_digits(expansion &x, const char *) noexcept {
    return {2, x.append_decimal(10, x.ctx()->sequence_number, '0')};
}

step video_source_digit(expansion &x, const char *) noexcept {
    uint32_t source = x.ctx()->video_source;
    if (source == 0) return {2, true};
    if (source > 9) return {2, x.append("?", 1)};
    return {2, x.append_decimal(1, source, ' ')};
}

step video_source_two_digits(expansion &x, const char *) noexcept {
    uint32_t source = x.ctx()->video_source;
    if (source == 0) return {2, true};
    if (source > 99) return {2, x.append("??", 2)};
    return {2, x.append_decimal(2, source, '0')};
}

step c_value(expansion &x, const char *) noexcept {
    return {2, x.append_decimal(3, x.ctx()->c_value, ' ')};
}

step r_value(expansion &x, const char *) noexcept {
    return {2, x.append_fixed(5, "%5.2lf", x.ctx()->r_value)};
}

step r_value_rounded(expansion &x, const char *) noexcept {
    int32_t k = rounded(x.ctx()->r_value);
    if (k > 99) return {2, x.append_decimal(3, k, ' ')};
    return {2, x.append_decimal(2, k, ' ')};
}

step b_value_kib(expansion &x, const char *) noexcept {
    return {2, x.append_decimal(6, static_cast<int64_t>(x.ctx()->b_value >> 10), ' ')};
}

step b_value_mib(expansion &x, const char *) noexcept {
    double mib = static_cast<double>(x.ctx()->b_value) * (1.0 / 1024) * (1.0 / 1024);
    return {2, x.append_fixed(5, "%5.2lf", mib)};
}

}  // namespace fn::context_fields
