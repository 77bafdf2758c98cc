// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Values of the image sensor and the optics, from the data cache device.
#pragma once

#include "expand/row.h"

namespace fn::sensors {

// Declares the readers and handlers for the image sensor and optics modifiers and ties them
// together in one constexpr table. A reader gets only the template text and returns an element; a
// handler also gets the expansion and returns a step. The sensor codes share one reader and the
// two optics codes another, while the handlers are split by the kind of value printed. The
// declarations stand before the table because its rows name them.
element read_sensor_value(const char *at) noexcept;
element read_optics(const char *at) noexcept;
// Serves "#av", "#al" and "#ah". The row is not an argument, so the current value and its two
// limits can be told apart only by the template text. By the row's format a stored 28 reads as
// 2.8.
step tenths_value(expansion &, const char *) noexcept;
step first_integer(expansion &, const char *) noexcept;
// "#Gv", "#Gl" and "#Gh" differ from the codes of first_integer only in the capital letter, so
// matching must keep case.
step second_integer(expansion &, const char *) noexcept;
// The text has the form 1/50.0, so the rows of this handler carry holds::slash: in a file name the
// slash would separate directories.
step exposure_time(expansion &, const char *) noexcept;
// Serves both a number ("#lv") and a name ("#ln"), which have different probes although they share
// reader and handler.
step optics(expansion &, const char *) noexcept;

inline constexpr probe current = formatname_sensor_data_exist;
// Separate from the probe for current values, so the "l" and "h" rows can be offered or withheld
// independently of the "v" rows.
inline constexpr probe limits = formatname_sensor_data_limits_exist;

// A new row needs the probe that matches its data as well as the right handler: "#av" and "#al"
// both expand through tenths_value, but one depends on current and the other on limits. The
// can_hold marks describe the expanded text, not the code, so they must follow a change of format;
// a lens name may bring blanks and non-ASCII characters.
inline constexpr modifier_row rows[] = {
    {.description = {"#av", "tenths value / 10, %.1f", "", "#av_#s"},
     .part = section::sensor,
     .offered = current,
     .read = read_sensor_value,
     .expand = tenths_value},
    {.description = {"#gv", "first integer value", "", "#gv_#s"},
     .part = section::sensor,
     .offered = current,
     .read = read_sensor_value,
     .expand = first_integer},
    {.description = {"#Gv", "second integer value", "", "#Gv_#s"},
     .part = section::sensor,
     .offered = current,
     .read = read_sensor_value,
     .expand = second_integer},
    {.description = {"#hv", "exposure time as 1/%.1f of a second", "", "#hv_#s"},
     .part = section::sensor,
     .offered = current,
     .read = read_sensor_value,
     .expand = exposure_time,
     .can_hold = holds::slash},
    {.description = {"#al", "lower limit of the tenths value", "", "#al_#s"},
     .part = section::sensor,
     .offered = limits,
     .read = read_sensor_value,
     .expand = tenths_value},
    {.description = {"#ah", "upper limit of the tenths value", "", "#ah_#s"},
     .part = section::sensor,
     .offered = limits,
     .read = read_sensor_value,
     .expand = tenths_value},
    {.description = {"#gl", "lower limit of the first integer value", "", "#gl_#s"},
     .part = section::sensor,
     .offered = limits,
     .read = read_sensor_value,
     .expand = first_integer},
    {.description = {"#gh", "upper limit of the first integer value", "", "#gh_#s"},
     .part = section::sensor,
     .offered = limits,
     .read = read_sensor_value,
     .expand = first_integer},
    {.description = {"#Gl", "lower limit of the second integer value", "", "#Gl_#s"},
     .part = section::sensor,
     .offered = limits,
     .read = read_sensor_value,
     .expand = second_integer},
    {.description = {"#Gh", "upper limit of the second integer value", "", "#Gh_#s"},
     .part = section::sensor,
     .offered = limits,
     .read = read_sensor_value,
     .expand = second_integer},
    {.description = {"#hl", "lower limit of the exposure time (cut to 9 characters)", "", "#hl_#s"},
     .part = section::sensor,
     .offered = limits,
     .read = read_sensor_value,
     .expand = exposure_time,
     .can_hold = holds::slash},
    {.description = {"#hh", "upper limit of the exposure time", "", "#hh_#s"},
     .part = section::sensor,
     .offered = limits,
     .read = read_sensor_value,
     .expand = exposure_time,
     .can_hold = holds::slash},
    {.description = {"#lv", "optics value, %.1f", "", "#lv_#s"},
     .part = section::optics,
     .offered = formatname_sensor_optics_exist,
     .read = read_optics,
     .expand = optics},
    {.description = {"#ln", "lens name (status cache LENS/INFO)", "", "#ln_#s"},
     .part = section::optics,
     .offered = formatname_sensor_optics_lens_name_exist,
     .read = read_optics,
     .expand = optics,
     .can_hold = holds::blank | holds::non_ascii},
};

}  // namespace fn::sensors
