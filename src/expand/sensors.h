// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Values of the image sensor and the optics, from the data cache device.
#pragma once

#include "expand/row.h"

namespace fn::sensors {

element read_sensor_value(const char *at) noexcept;
element read_optics(const char *at) noexcept;
step tenths_value(expansion &, const char *) noexcept;
step first_integer(expansion &, const char *) noexcept;
step second_integer(expansion &, const char *) noexcept;
step exposure_time(expansion &, const char *) noexcept;
step optics(expansion &, const char *) noexcept;

constexpr modifier_row value(formatname_description d, probe offered, handler expand) noexcept {
    return {d, section::sensor, listing::listed, false, offered, read_sensor_value, expand, false};
}
constexpr modifier_row optic(formatname_description d, probe offered) noexcept {
    return {d, section::optics, listing::listed, false, offered, read_optics, optics, false};
}

inline constexpr probe current = formatname_sensor_data_exist;
inline constexpr probe limits = formatname_sensor_data_limits_exist;

inline constexpr modifier_row rows[] = {
    value({"#av", "tenths value / 10, %.1f", "", "#av_#s"}, current, tenths_value),
    value({"#gv", "first integer value", "", "#gv_#s"}, current, first_integer),
    value({"#Gv", "second integer value", "", "#Gv_#s"}, current, second_integer),
    value({"#hv", "exposure time as 1/%.1f of a second", "", "#hv_#s"}, current, exposure_time),
    value({"#al", "lower limit of the tenths value", "", "#al_#s"}, limits, tenths_value),
    value({"#ah", "upper limit of the tenths value", "", "#ah_#s"}, limits, tenths_value),
    value({"#gl", "lower limit of the first integer value", "", "#gl_#s"}, limits, first_integer),
    value({"#gh", "upper limit of the first integer value", "", "#gh_#s"}, limits, first_integer),
    value({"#Gl", "lower limit of the second integer value", "", "#Gl_#s"}, limits, second_integer),
    value({"#Gh", "upper limit of the second integer value", "", "#Gh_#s"}, limits, second_integer),
    value({"#hl", "lower limit of the exposure time (cut to 9 characters)", "", "#hl_#s"}, limits, exposure_time),
    value({"#hh", "upper limit of the exposure time", "", "#hh_#s"}, limits, exposure_time),
    optic({"#lv", "optics value, %.1f", "", "#lv_#s"}, formatname_sensor_optics_exist),
    optic({"#ln", "lens name (status cache LENS/INFO)", "", "#ln_#s"}, formatname_sensor_optics_lens_name_exist),
};

}  // namespace fn::sensors
