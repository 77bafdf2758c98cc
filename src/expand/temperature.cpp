// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#T": a temperature sensor, "#J": the image temperature or that of one
// measurement area.
//
// How many template characters each consumes depends on what follows it,
// and what it does not consume is copied as plain text, so the counts below
// are part of what a template means ("#TC012" leaves its "2"). None of them
// reaches past the template's end.
#include <cstring>

#include "expand/temperature.h"
#include "numbers.h"
#include "sources/statuscache_query.h"

namespace fn::temperature {

namespace {

// Printing buffers: 16 bytes for a sensor reading, 10 for a whole-degree
// image or area temperature.
constexpr size_t sensor_cap = 16;
constexpr size_t degrees_cap = 10;


// The whole-image temperature for 'C' or 'F', or no_temperature.
int image_degrees(char letter) noexcept {
    image_temperature_reading reading{};
    if (!query_image_temperature(reading)) return no_temperature;
    return letter == 'C' ? reading.celsius : reading.fahrenheit;
}

// "N/A" or the whole degrees, cut to degrees_cap - 1 characters. A text
// that does not fit is left out and the expansion goes on.
step degrees(expansion &x, int value, size_t consumed) noexcept {
    if (value == no_temperature) return put_or_drop(x, "N/A", 3, consumed);
    char text[number_text_size];
    const size_t n = print_integer(text, value);
    return put_or_drop(x, text, n < degrees_cap ? n : degrees_cap - 1, consumed);
}

}  // namespace

// "#T": the letter, then the sensor number as scanf's "T%c%u" reads it.
element read_sensor_temperature(const char *at) noexcept {
    if (at[2] == '\0' || at[3] == '\0') return {2, shape::unfinished};
    const char letter = at[2];
    // The usual form, one digit from 1: "#TC1".
    if ((letter == 'C' || letter == 'F') && at[3] >= '1' && at[3] <= '9' && !is_decimal_digit(at[4]))
        return {4, shape::whole, letter, static_cast<uint32_t>(at[3] - '0')};
    unsigned n = 0;
    if ((letter != 'C' && letter != 'F') || !scan_unsigned(at + 3, n) || n == 0) return {4, shape::gives_nothing};
    // The count follows the number as "%u" prints it, not as written:
    // "#TC012" consumes "#TC01".
    return {within(at, 3 + decimal_digits(n)), shape::whole, letter, n};
}

// "#J": one letter, then for 'A' a number of at most two characters in
// scanf's "%i" forms, so "#JA08" reads area 0 (octal stops at the 8) and
// "#JA0x" reads 0 from two characters.
element read_image_temperature(const char *at) noexcept {
    // "#JC" and "#JF" whatever follows them.
    if (at[2] == 'C' || at[2] == 'F') return {3, shape::whole, at[2]};
    char letter = '\0';
    int before = -1;
    int after = -1;
    int number = 0;
    if (scan_letter_and_number(at + 2, letter, before, number, after) < 1) return {2, shape::unfinished};
    if (letter == 'C' || letter == 'F') return {3, shape::whole, letter};
    if (letter != 'A') return {2, shape::gives_nothing, letter};
    int width = after < 0 ? 0 : after - before;
    bool accepted = (width == 1 && number >= 0) || (width == 2 && number >= 10);
    if (!accepted) return {3, at[3] == '\0' ? shape::unfinished : shape::gives_nothing, letter};
    return {3 + static_cast<size_t>(width), shape::whole, letter, static_cast<uint32_t>(number)};
}

// The handlers read their element with the reader above, inlined into them
// (flatten): a call per modifier for a few comparisons costs more than
// they do.
[[gnu::flatten]] step sensor_temperature(expansion &x, const char *at) noexcept {
    const element e = read_sensor_temperature(at);
    if (e.form != shape::whole) return {e.consumed, true};

    sensor_temperature_reading reading{};
    float value = 0.0f;
    if (query_sensor_temperature(e.number - 1, reading)) value = e.selector == 'C' ? reading.celsius : reading.fahrenheit;
    // "%.1f " of the value: the number and a blank.
    return {e.consumed, x.append_printed(sensor_cap, [value](char *text) {
                size_t n = print_float<1>(text, value, false);
                text[n++] = ' ';
                return n;
            })};
}

[[gnu::flatten]] step image_temperature(expansion &x, const char *at) noexcept {
    const element e = read_image_temperature(at);
    if (e.form != shape::whole) return degrees(x, no_temperature, e.consumed);
    if (e.selector != 'A') return degrees(x, image_degrees(e.selector), e.consumed);
    return degrees(x, query_area_temperature(static_cast<int32_t>(e.number)), e.consumed);
}

}  // namespace fn::temperature
