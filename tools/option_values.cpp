// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "option_values.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "formatname.h"
#include "messages.h"
#include "text.h"

namespace tool {

namespace {

// The length of the run of decimal digits at p.
size_t digits_at(const char *p) {
    size_t n = 0;
    while (p[n] >= '0' && p[n] <= '9') ++n;
    return n;
}

}  // namespace

bool parse_unsigned(const char *text, uint64_t max, uint64_t &out) {
    if (text == nullptr || *text < '0' || *text > '9') return false;
    errno = 0;
    char *end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || v > max) return false;
    out = v;
    return true;
}

// A digit before or after the point. No leading blank, no "nan" or "inf",
// no hexadecimal form (which strtod would take), nothing after it.
bool parse_double(const char *text, double &out) {
    if (text == nullptr) return false;
    const char *p = text;
    if (*p == '+' || *p == '-') ++p;
    size_t mantissa = digits_at(p);
    p += mantissa;
    if (*p == '.') {
        const size_t fraction = digits_at(p + 1);
        mantissa += fraction;
        p += 1 + fraction;
    }
    if (mantissa == 0) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        const size_t exponent = digits_at(p);
        if (exponent == 0) return false;
        p += exponent;
    }
    if (*p != '\0') return false;
    errno = 0;
    char *end = nullptr;
    double v = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Seconds may be negative: the library writes " " for such a time.
bool parse_time(const char *text, wide_time &out) {
    if (std::strcmp(text, "now") == 0) {
        out = now();
        return true;
    }
    if (*text != '-' && (*text < '0' || *text > '9')) return false;
    errno = 0;
    char *end = nullptr;
    long long sec = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text) return false;
#if !defined(FORMATNAME_TIME_FORMS)
    // Without a 64-bit form of the calls, a time the C library's time_t
    // cannot hold cannot be passed: refused rather than cut.
    if (sec < std::numeric_limits<time_t>::min() || sec > std::numeric_limits<time_t>::max()) return false;
#endif
    int64_t usec = 0;
    if (*end == '.') {
        const char *p = end + 1;
        int digits = 0;
        for (; *p >= '0' && *p <= '9' && digits < 6; ++p, ++digits) usec = usec * 10 + (*p - '0');
        if (digits == 0 || *p != '\0') return false;
        for (; digits < 6; ++digits) usec *= 10;
    } else if (*end == ':') {
        uint64_t u = 0;
        if (!parse_unsigned(end + 1, 999999, u)) return false;
        usec = static_cast<int64_t>(u);
    } else if (*end != '\0') {
        return false;
    }
    out.sec = sec;
    out.usec = usec;
    return true;
}

uint32_t parse_u32(const char *text, const char *what) {
    uint64_t n = 0;
    if (!parse_unsigned(text, UINT32_MAX, n)) bad_usage("%s: %s", _(what), quoted(text).text);
    return static_cast<uint32_t>(n);
}

void set_time_mode(settings &s, decltype(settings::time_mode) mode) {
    if (s.time_mode != settings::time_now && s.time_mode != mode)
        bad_usage("--time, --file and --no-time exclude each other");
    s.time_mode = mode;
}

}  // namespace tool
