// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#T": a temperature sensor; "#J": the image temperature or that of one
// measurement area.
#pragma once

#include "expand/row.h"

namespace fn::temperature {

// Declares how "#T" and "#J" are parsed and expanded, and lists their codes in a table. Each
// handler calls its own reader on the same text, so the two agree on how many characters are
// consumed. A "#T" element that is not whole prints nothing, while such a "#J" element prints
// "N/A".
element read_sensor_temperature(const char *at) noexcept;
// A two-character area number must be at least 10: "#JA12" consumes five characters, but "#JA05"
// consumes three, prints "N/A" and leaves "05" as plain text.
element read_image_temperature(const char *at) noexcept;
// Sensor numbers start at 1 in the template and at 0 in the query, so "#TC1" asks for sensor 0. A
// failed query prints "0.0 ", not "N/A".
step sensor_temperature(expansion &, const char *) noexcept;
step image_temperature(expansion &, const char *) noexcept;

// The can_hold marks follow from the handlers: sensor_temperature ends its text with a blank, and
// image_temperature can print "N/A", which has a slash.
inline constexpr modifier_row rows[] = {
    {.description = {"#TC", "sensor N in Celsius, %.1f and a blank", "N: the temperature sensor, from 1", "#TC1_#s"},
     .part = section::temperature,
     .marked = true,
     .read = read_sensor_temperature,
     .expand = sensor_temperature,
     .can_hold = holds::blank},
    {.description = {"#TF", "sensor N in Fahrenheit", "N: the temperature sensor, from 1", "#TF1_#s"},
     .part = section::temperature,
     .marked = true,
     .read = read_sensor_temperature,
     .expand = sensor_temperature,
     .can_hold = holds::blank},
    {.description = {"#JC", "image temperature, Celsius", "", "#JC_#s"},
     .part = section::temperature,
     .offer = listing::unlisted,
     .read = read_image_temperature,
     .expand = image_temperature,
     .can_hold = holds::slash},
    {.description = {"#JF", "image temperature, Fahrenheit", "", "#JF_#s"},
     .part = section::temperature,
     .offer = listing::unlisted,
     .read = read_image_temperature,
     .expand = image_temperature,
     .can_hold = holds::slash},
    {.description = {"#JA", "temperature of measurement area N (1 or 2 digits)", "N: the area, 0 to 9 or 10 to 99",
                     "#JA1_#s"},
     .part = section::temperature,
     .offer = listing::unlisted,
     .read = read_image_temperature,
     .expand = image_temperature,
     .can_hold = holds::slash},
};

}  // namespace fn::temperature
