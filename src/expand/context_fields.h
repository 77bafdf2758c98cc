// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The modifiers of the context's texts and numbers.
#pragma once

#include "expand/row.h"

namespace fn::context_fields {

element read_field(const char *at) noexcept;
step event_name(expansion &, const char *) noexcept;
step file_name(expansion &, const char *) noexcept;
step action_start_time(expansion &, const char *) noexcept;
step trigger(expansion &, const char *) noexcept;
step user_string(expansion &, const char *) noexcept;
step motion_window(expansion &, const char *) noexcept;
step sequence_five_digits(expansion &, const char *) noexcept;
step sequence_ten_digits(expansion &, const char *) noexcept;
step video_source_digit(expansion &, const char *) noexcept;
step video_source_two_digits(expansion &, const char *) noexcept;
step c_value(expansion &, const char *) noexcept;
step r_value(expansion &, const char *) noexcept;
step r_value_rounded(expansion &, const char *) noexcept;
step b_value_kib(expansion &, const char *) noexcept;
step b_value_mib(expansion &, const char *) noexcept;

constexpr modifier_row field(formatname_description d, section part, listing offer, handler expand,
                             bool distinguishes_files = false) noexcept {
    return {d, part, offer, false, nullptr, read_field, expand, true, distinguishes_files};
}

inline constexpr modifier_row rows[] = {
    field({"#e", "event name", "", "#e_#s"}, section::event, listing::listed, event_name),
    field({"#f", "the file name given to formatname()", "", "#f"}, section::event, listing::listed, file_name, true),
    field({"#N", "action start time, as text", "", "#N_#s"}, section::event, listing::listed, action_start_time),
    field({"#t", "trigger", "", "#t_#s"}, section::event, listing::listed, trigger),
    field({"#u", "user string", "", "#u_#s"}, section::event, listing::listed, user_string),
    field({"#w", "motion window name", "", "#w_#s"}, section::event, listing::listed, motion_window),
    field({"#s", "sequence number modulo 100000, 5 digits", "", "#s"}, section::sequence, listing::unlisted,
          sequence_five_digits, true),
    field({"#S", "sequence number, 10 digits", "", "#S"}, section::sequence, listing::unlisted,
          sequence_ten_digits, true),
    field({"#v", "video source 1-9; ? above", "", "#v_#s"}, section::event, listing::unlisted, video_source_digit),
    field({"#V", "video source, 2 digits; ?? above 99", "", "#V_#s"}, section::event, listing::unlisted,
          video_source_two_digits),
    field({"#c", "host value c_value, %3u, cut to 3", "", "#c_#s"}, section::host_value, listing::unlisted,
          c_value),
    field({"#r", "host value r_value, %5.2lf", "", "#r_#s"}, section::host_value, listing::unlisted, r_value),
    field({"#R", "r_value rounded, 2 or 3 digits", "", "#R_#s"}, section::host_value, listing::unlisted,
          r_value_rounded),
    field({"#b", "host value b_value / 1024, %6lu", "", "#b_#s"}, section::host_value, listing::unlisted,
          b_value_kib),
    field({"#B", "b_value / 1048576, %5.2lf", "", "#B_#s"}, section::host_value, listing::unlisted, b_value_mib),
};

}  // namespace fn::context_fields
