// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The modifiers of the context's texts and numbers.
#pragma once

#include "expand/row.h"

namespace fn::context_fields {

// Expands the '#' modifiers whose values are stored in the context, its texts and its numbers. The
// engine looks up the letter after '#', calls that row's handler with the position of the '#', and
// moves on by the two characters each handler here reports. The shared reader gives the same
// length, so reading an element and expanding it agree on where the next one starts. A null text
// adds nothing and the walk goes on; a piece that does not fit ends the expansion with result 0.
element read_field(const char *at) noexcept;
step event_name(expansion &, const char *) noexcept;
// formatname() stores the caller's pointer in the context without copying the text, so the text
// has to stay alive as long as a later expansion with that context may meet "#f".
step file_name(expansion &, const char *) noexcept;
step action_start_time(expansion &, const char *) noexcept;
step trigger(expansion &, const char *) noexcept;
step user_string(expansion &, const char *) noexcept;
step motion_window(expansion &, const char *) noexcept;
// The remainder is taken before the padding: 123456 gives 23456, so numbers 100000 apart yield the
// same text.
step sequence_five_digits(expansion &, const char *) noexcept;
step sequence_ten_digits(expansion &, const char *) noexcept;
// Source 0 adds nothing and 1 to 9 give their digit; from 10 on a single '?' keeps the width at
// one.
step video_source_digit(expansion &, const char *) noexcept;
step video_source_two_digits(expansion &, const char *) noexcept;
step c_value(expansion &, const char *) noexcept;
step r_value(expansion &, const char *) noexcept;
step r_value_rounded(expansion &, const char *) noexcept;
// The shift drops the remainder: 2047 gives 1, where "#B" keeps two decimals of its larger unit.
step b_value_kib(expansion &, const char *) noexcept;
step b_value_mib(expansion &, const char *) noexcept;

// Each row sets needs_context: without a context the engine empties the destination and returns 0
// before it calls a handler, which is why the handlers use x.ctx() unchecked.
inline constexpr modifier_row rows[] = {
    {.description = {"#e", "event name", "", "#e_#s"},
     .part = section::event,
     .read = read_field,
     .expand = event_name,
     .needs_context = true,
     .can_hold = any_text},
    {.description = {"#f", "the file name given to formatname()", "", "#f"},
     .part = section::event,
     .read = read_field,
     .expand = file_name,
     .needs_context = true,
     .distinguishes_files = true,
     .can_hold = any_text},
    {.description = {"#N", "action start time, as text", "", "#N_#s"},
     .part = section::event,
     .read = read_field,
     .expand = action_start_time,
     .needs_context = true,
     .can_hold = any_text},
    {.description = {"#t", "trigger", "", "#t_#s"},
     .part = section::event,
     .read = read_field,
     .expand = trigger,
     .needs_context = true,
     .can_hold = holds::slash | holds::colon | holds::reserved},
    {.description = {"#u", "user string", "", "#u_#s"},
     .part = section::event,
     .read = read_field,
     .expand = user_string,
     .needs_context = true,
     .can_hold = any_text,
     .from_outside = true},
    {.description = {"#w", "motion window name", "", "#w_#s"},
     .part = section::event,
     .read = read_field,
     .expand = motion_window,
     .needs_context = true,
     .can_hold = any_text},
    {.description = {"#s", "sequence number modulo 100000, 5 digits", "", "#s"},
     .part = section::sequence,
     .offer = listing::unlisted,
     .read = read_field,
     .expand = sequence_five_digits,
     .needs_context = true,
     .distinguishes_files = true},
    {.description = {"#S", "sequence number, 10 digits", "", "#S"},
     .part = section::sequence,
     .offer = listing::unlisted,
     .read = read_field,
     .expand = sequence_ten_digits,
     .needs_context = true,
     .distinguishes_files = true},
    {.description = {"#v", "video source 1-9; ? above", "", "#v_#s"},
     .part = section::event,
     .offer = listing::unlisted,
     .read = read_field,
     .expand = video_source_digit,
     .needs_context = true},
    {.description = {"#V", "video source, 2 digits; ?? above 99", "", "#V_#s"},
     .part = section::event,
     .offer = listing::unlisted,
     .read = read_field,
     .expand = video_source_two_digits,
     .needs_context = true},
    {.description = {"#c", "host value c_value, %3u, cut to 3", "", "#c_#s"},
     .part = section::host_value,
     .offer = listing::unlisted,
     .read = read_field,
     .expand = c_value,
     .needs_context = true},
    {.description = {"#r", "host value r_value, %5.2lf", "", "#r_#s"},
     .part = section::host_value,
     .offer = listing::unlisted,
     .read = read_field,
     .expand = r_value,
     .needs_context = true},
    {.description = {"#R", "r_value rounded, 2 or 3 digits", "", "#R_#s"},
     .part = section::host_value,
     .offer = listing::unlisted,
     .read = read_field,
     .expand = r_value_rounded,
     .needs_context = true},
    {.description = {"#b", "host value b_value / 1024, %6lu", "", "#b_#s"},
     .part = section::host_value,
     .offer = listing::unlisted,
     .read = read_field,
     .expand = b_value_kib,
     .needs_context = true},
    {.description = {"#B", "b_value / 1048576, %5.2lf", "", "#B_#s"},
     .part = section::host_value,
     .offer = listing::unlisted,
     .read = read_field,
     .expand = b_value_mib,
     .needs_context = true},
};

}  // namespace fn::context_fields
