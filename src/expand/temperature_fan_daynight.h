// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Temperature sensors, image and area temperatures, fans, day/night.
#pragma once

#include "expand/row.h"
#include "sources/probes.h"

namespace fn::temperature_fan_daynight {

// Gathers the fan, temperature and day/night modifiers in one table, with the readers and handlers
// its rows name. Codes of one family share a reader and a handler: "#TC" and "#TF" use one pair,
// "#JC", "#JF" and "#JA" another, so the unit or area has to come from the template text. Fans and
// day/night have a pair each.
element read_sensor_temperature(const char *at) noexcept;
element read_image_temperature(const char *at) noexcept;
element read_fan_status(const char *at) noexcept;
element read_day_night(const char *at) noexcept;
step sensor_temperature(expansion &, const char *) noexcept;
step image_temperature(expansion &, const char *) noexcept;
step fan_status(expansion &, const char *) noexcept;
step day_night(expansion &, const char *) noexcept;

// The rows are initialized by position, so the order of values must match the order of members in
// modifier_row; a member added in the middle there shifts the values after it here. The probe
// comes just before the reader and the handler: "#U" and "#dn" name one, and the temperature rows
// pass nullptr instead. The first flag is true for "#U", "#TC" and "#TF", whose number counts from
// 1.
inline constexpr modifier_row rows[] = {
    {{"#U", "status of fan N", "N: the fan, from 1", "#U1_#s"},
     section::fan, listing::listed, true, fan_status_exists, read_fan_status, fan_status, false},
    {{"#TC", "sensor N in Celsius, %.1f and a blank", "N: the temperature sensor, from 1", "#TC1_#s"},
     section::temperature, listing::listed, true, nullptr, read_sensor_temperature, sensor_temperature, false},
    {{"#TF", "sensor N in Fahrenheit", "N: the temperature sensor, from 1", "#TF1_#s"},
     section::temperature, listing::listed, true, nullptr, read_sensor_temperature, sensor_temperature, false},
    {{"#dn", "day/night state of the video source", "", "#dn_#s"},
     section::day_night, listing::unlisted, false, day_night_exists, read_day_night, day_night, true},
    {{"#JC", "image temperature, Celsius", "", "#JC_#s"},
     section::temperature, listing::unlisted, false, nullptr, read_image_temperature, image_temperature, false},
    {{"#JF", "image temperature, Fahrenheit", "", "#JF_#s"},
     section::temperature, listing::unlisted, false, nullptr, read_image_temperature, image_temperature, false},
    {{"#JA", "temperature of measurement area N (1 or 2 digits)", "N: the area, 0 to 9 or 10 to 99", "#JA1_#s"},
     section::temperature, listing::unlisted, false, nullptr, read_image_temperature, image_temperature, false},
};

}  // namespace fn::temperature_fan_daynight
