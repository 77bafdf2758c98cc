// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The values options take, read strictly: a shell typo must be refused,
// never turned into a silent 0.
#pragma once

#include <cstdint>

#include "options.h"
#include "times.h"

namespace tool {

// A whole unsigned decimal number up to max, and nothing after it.
bool parse_unsigned(const char *text, uint64_t max, uint64_t &out);

// A finite decimal number written as such: [+-]DIGITS[.DIGITS][e[+-]DIGITS].
bool parse_double(const char *text, double &out);

// SECONDS[.FRACTION] (up to six digits of fraction), SECONDS:MICROSECONDS
// or "now".
bool parse_time(const char *text, wide_time &out);

// An unsigned 32-bit number, or bad usage saying what and the text.
uint32_t parse_u32(const char *text, const char *what);

// --time, --file and --no-time each set how the time is taken; a second,
// different one is bad usage.
void set_time_mode(settings &s, decltype(settings::time_mode) mode);

}  // namespace tool
