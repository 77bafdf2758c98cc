// Numbers printed as printf prints them, without going through printf: the
// device modifiers print a few on every expansion.
#pragma once

#include <cstddef>
#include <cstdint>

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
// and NaN go through printf.
size_t print_float(char *buf, float value, unsigned decimals, bool plus) noexcept;

// Prints value as printf's "%lld" does into buf (number_text_size bytes,
// not terminated) and returns the length.
size_t print_integer(char *buf, int64_t value) noexcept;

// Writes the prefix (a string literal) followed by number in decimal into
// buf of cap bytes, terminated; false when it does not fit.
template <size_t N>
bool join_number(char *buf, size_t cap, const char (&prefix)[N], unsigned number) noexcept {
    char digits[10];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    if (N - 1 + count >= cap) return false;
    for (size_t i = 0; i < N - 1; ++i) buf[i] = prefix[i];
    for (size_t i = 0; i < count; ++i) buf[N - 1 + i] = digits[count - 1 - i];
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

// Reads text as sscanf(text, "%c%n%2i%n", &letter, &before, &number, &after)
// does in the C locale and returns what sscanf returns (-1 for a text that
// is empty). Each of letter, before, number and after is written exactly
// where sscanf writes it, and left alone elsewhere.
int scan_letter_and_number(const char *text, char &letter, int &before, int &number, int &after) noexcept;

}  // namespace fn
