// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "times.h"

#include <sys/time.h>

#include <ctime>
#include <limits>

namespace tool {

wide_time now() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // Braces reject narrowing, so both fields are widened explicitly, whatever their platform
    // types.
    return {static_cast<int64_t>(tv.tv_sec), static_cast<int64_t>(tv.tv_usec)};
}

bool has_local_time(const wide_time &t) {
    // Must precede the cast: with a 32-bit time_t, 2147483648 would otherwise wrap to a date in
    // 1901.
    if (t.sec < std::numeric_limits<time_t>::min() || t.sec > std::numeric_limits<time_t>::max()) return false;
    const time_t seconds = static_cast<time_t>(t.sec);
    struct tm local;
    // Null when the year overflows tm_year, an int.
    return localtime_r(&seconds, &local) != nullptr;
}

}  // namespace tool
