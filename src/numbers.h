// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Numbers printed as printf prints them, without going through printf: the
// device modifiers print a few on every expansion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fn {

// Room for any text below: a float's whole digits (39 at most), a sign, a
// point and the decimals.
inline constexpr size_t number_text_size = 64;

// Prints value as printf's "%.<decimals>f" does, "%+.<decimals>f" when
// plus is set, into buf (number_text_size bytes, not terminated) and
// returns the length. decimals is 0 to 3. A float has at most 24
// significant bits, so value * 10^decimals is exact in a double and the
// rounding (to nearest, ties to even, as printf rounds in the default
// mode) is decided exactly; values beyond what 64 bits hold, infinities
// and NaN go through printf. print_float<Decimals> below is the same
// with the count of decimals known where it is called.
size_t print_float(char *buf, float value, unsigned decimals, bool plus) noexcept;

// Prints value as printf's "%lld" does into buf (number_text_size bytes,
// not terminated) and returns the length.
size_t print_integer(char *buf, int64_t value) noexcept;

// "00" to "99", for printing two digits at a time.
inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes v as exactly `width` decimal digits, zero-padded on the left, into
// out (not terminated); v must be below 10^width.
inline void put_fixed_digits(char *out, uint64_t v, size_t width) noexcept {
    while (width >= 2) {
        width -= 2;
        const unsigned pair = static_cast<unsigned>(v % 100);
        v /= 100;
        out[width] = digit_pairs[2 * pair];
        out[width + 1] = digit_pairs[2 * pair + 1];
    }
    if (width != 0) out[0] = static_cast<char>('0' + v);
}

// n characters of a template from at, or fewer when the template ends
// first: what a modifier whose count follows its number consumes.
inline size_t within(const char *at, size_t n) noexcept { return strnlen(at, n); }

inline bool is_decimal_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// White space as scanf and strtoul read it in the C locale, whatever the
// host's: a blank, '\t', '\n', '\v', '\f', '\r'.
inline bool is_blank(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The count of decimal digits of v: 1 for 0.
inline size_t decimal_digits(uint64_t v) noexcept {
    size_t n = 1;
    for (; v >= 10000; v /= 10000) n += 4;
    if (v >= 1000) return n + 3;
    if (v >= 100) return n + 2;
    return v >= 10 ? n + 1 : n;
}

// The values that print_float leaves to printf.
size_t print_float_by_printf(char *buf, double v, unsigned decimals, bool plus) noexcept;

template <unsigned Decimals>
inline size_t print_float(char *buf, float value, bool plus) noexcept {
    static_assert(Decimals <= 3);
    constexpr uint64_t unit = Decimals == 0 ? 1 : Decimals == 1 ? 10 : Decimals == 2 ? 100 : 1000;
    const double v = static_cast<double>(value);
    const double scaled = __builtin_fabs(v) * static_cast<double>(unit);
    // Also false for infinities and NaN.
    if (!(scaled < 9007199254740992.0 /* 2^53 */)) return print_float_by_printf(buf, v, Decimals, plus);
    // Below 2^53: the signed conversions are exact, and single
    // instructions where the unsigned ones are not.
    int64_t rounded = static_cast<int64_t>(scaled);
    const double rest = scaled - static_cast<double>(rounded);
    if (rest > 0.5 || (rest == 0.5 && (rounded & 1) != 0)) ++rounded;
    const uint64_t whole = static_cast<uint64_t>(rounded);
    const uint64_t integral = whole / unit;
    char *out = buf;
    // printf shows the sign of a negative value even when it rounds to zero.
    if (__builtin_signbit(v))
        *out++ = '-';
    else if (plus)
        *out++ = '+';
    const size_t digits = decimal_digits(integral);
    put_fixed_digits(out, integral, digits);
    out += digits;
    if constexpr (Decimals > 0) {
        *out = '.';
        put_fixed_digits(out + 1, whole % unit, Decimals);
        out += 1 + Decimals;
    }
    return static_cast<size_t>(out - buf);
}

// Writes the prefix (a string literal) followed by number in decimal into
// buf of cap bytes, terminated; false when it does not fit.
template <size_t N>
bool join_number(char *buf, size_t cap, const char (&prefix)[N], unsigned number) noexcept {
    const size_t count = decimal_digits(number);
    if (N - 1 + count >= cap) return false;
    __builtin_memcpy(buf, prefix, N - 1);
    put_fixed_digits(buf + N - 1, number, count);
    buf[N - 1 + count] = '\0';
    return true;
}

}  // namespace fn

namespace fn {

// Reads a number as strtoull(text, &end, 10) does in the C locale: blanks,
// a sign ('-' negates modulo 2^64), decimal digits, saturated at
// ULLONG_MAX. *end is set to the character after the number, or to text
// when no digit was read (and the result is 0).
unsigned long long scan_decimal(const char *text, const char **end) noexcept;

// Reads an unsigned number as scanf's "%u" does (leading blanks, a sign,
// decimal digits, the value cut to 32 bits), but without the undefined
// behaviour scanf has for a number too large for its type: read as
// strtoull reads it, saturated, in 64 bits on every target. False when no
// digit is read.
inline bool scan_unsigned(const char *text, unsigned &n) noexcept {
    const char *end = nullptr;
    const unsigned long long v = scan_decimal(text, &end);
    if (end == text) return false;
    n = static_cast<unsigned>(v);
    return true;
}

// Reads a number as strtoll(text, &end, 10) does in the C locale on a
// 64-bit camera: blanks, a sign, decimal digits, saturated at the limits of
// 64 bits whatever width long has here. Returns the character after it, or
// text itself (and value untouched) when no digit was read.
const char *scan_int64(const char *text, int64_t &value) noexcept;

// Reads text as sscanf(text, "%c%n%2i%n", &letter, &before, &number, &after)
// does in the C locale and returns what sscanf returns (-1 for a text that
// is empty). Each of letter, before, number and after is written exactly
// where sscanf writes it, and left alone elsewhere.
int scan_letter_and_number(const char *text, char &letter, int &before, int &number, int &after) noexcept;

}  // namespace fn
