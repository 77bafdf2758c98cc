// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "numbers.h"

#include <cstdio>
#include <cstring>

namespace fn {

// Through printf: the values beyond the exact method. Out of line and
// cold, so the callers' usual path keeps a small frame.
[[gnu::cold]] size_t print_float_by_printf(char *buf, double v, unsigned decimals, bool plus) noexcept {
    static constexpr const char *formats[2][4] = {{"%.0f", "%.1f", "%.2f", "%.3f"},
                                                  {"%+.0f", "%+.1f", "%+.2f", "%+.3f"}};
    // One byte beyond number_text_size holds the NUL that snprintf writes; buf gets only the
    // characters.
    char text[number_text_size + 1];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = std::snprintf(text, sizeof text, formats[plus ? 1 : 0][decimals > 3 ? 3 : decimals], v);
#pragma GCC diagnostic pop
    if (n < 0) return 0;
    // snprintf returns the uncut length, so it is capped before the copy.
    const size_t length = static_cast<size_t>(n) < number_text_size ? static_cast<size_t>(n) : number_text_size;
    std::memcpy(buf, text, length);
    return length;
}

size_t print_float(char *buf, float value, unsigned decimals, bool plus) noexcept {
    switch (decimals) {
        case 0: return print_float<0>(buf, value, plus);
        case 1: return print_float<1>(buf, value, plus);
        case 2: return print_float<2>(buf, value, plus);
        case 3: return print_float<3>(buf, value, plus);
        // Counts above 3 go to printf, whose last format prints three decimals.
        default: return print_float_by_printf(buf, static_cast<double>(value), decimals, plus);
    }
}

size_t print_integer(char *buf, int64_t value) noexcept {
    // Negating in unsigned arithmetic keeps the lowest value exact: its magnitude, 2^63, does not
    // fit an int64_t.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char *out = buf;
    if (value < 0) *out++ = '-';
    const size_t count = decimal_digits(magnitude);
    put_fixed_digits(out, magnitude, count);
    return static_cast<size_t>(out + count - buf);
}

}  // namespace fn

namespace fn {

// Works like strtoull in base 10, except that errno is left alone: an overflow shows only as the
// largest value.
unsigned long long scan_decimal(const char *text, const char **end) noexcept {
    const char *p = text;
    while (is_blank(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // Without a digit *end goes back to the start, so skipped blanks and a lone sign count as
    // unread.
    if (*p < '0' || *p > '9') {
        *end = text;
        return 0;
    }
    unsigned long long v = 0;
    bool saturated = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        // With v at 1844674407370955161 a 5 still fits and gives exactly the maximum, while a 6
        // saturates. Later digits are still consumed, so *end lands behind them.
        if (v > (~0ULL - digit) / 10) saturated = true;
        if (!saturated) v = v * 10 + digit;
    }
    *end = p;
    if (saturated) return ~0ULL;
    // A minus wraps as in strtoull: "-1" gives the largest value.
    return negative ? 0 - v : v;
}

// A result equal to text means no number was there, and value is then untouched; beyond the range
// value is the nearest limit.
const char *scan_int64(const char *text, int64_t &value) noexcept {
    const char *p = text;
    while (is_blank(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return text;
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    const uint64_t cutoff = limit / 10;
    const unsigned cut_digit = static_cast<unsigned>(limit % 10);
    uint64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (v > cutoff || (v == cutoff && digit > cut_digit)) {
            v = limit;
            while (*p >= '0' && *p <= '9') ++p;
            break;
        }
        v = v * 10 + digit;
    }
    // The subtraction stays unsigned because v may be 2^63, which wraps to itself and converts to
    // the lowest int64_t.
    value = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
    return p;
}

// Returns sscanf's conversion count, or -1 for an empty text; before and after are offsets from
// text. With a result of 1, number and after keep their old values.
int scan_letter_and_number(const char *text, char &letter, int &before, int &number, int &after) noexcept {
    if (text[0] == '\0') return -1;
    letter = text[0];
    before = 1;
    const char *p = text + 1;
    while (is_blank(*p)) ++p;
    // A text that ends before the number is an input failure, which
    // sscanf reports as the one conversion made.
    if (*p == '\0') return 1;
    // At most two characters: a sign, a base prefix and digits count.
    const char *const limit = p + 2;
    const char *q = p;
    bool negative = false;
    if (*q == '-' || *q == '+') {
        negative = *q == '-';
        ++q;
    }
    unsigned base = 10;
    long value = 0;
    bool any = false;
    if (q < limit && *q == '0') {
        // "0" starts an octal number, "0x" a hexadecimal one; "0x" alone
        // is the number 0.
        any = true;
        ++q;
        base = 8;
        // With "0x1F" the prefix uses up both characters: the number is 0 and 1F stays unread.
        if (q < limit && (*q == 'x' || *q == 'X')) {
            ++q;
            base = 16;
        }
    }
    for (; q < limit; ++q) {
        unsigned digit;
        if (*q >= '0' && *q <= '9')
            digit = static_cast<unsigned>(*q - '0');
        else if (*q >= 'a' && *q <= 'f')
            digit = static_cast<unsigned>(*q - 'a' + 10);
        else if (*q >= 'A' && *q <= 'F')
            digit = static_cast<unsigned>(*q - 'A' + 10);
        else
            break;
        // "08" stops here: 8 is no octal digit, so the number is 0 and after points at the 8.
        if (digit >= base) break;
        value = value * base + digit;
        any = true;
    }
    if (!any) return 1;
    number = static_cast<int>(negative ? -value : value);
    after = static_cast<int>(q - text);
    return 2;
}

}  // namespace fn
