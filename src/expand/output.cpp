// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The output discipline's pieces that are not inline: the printed and the
// wide fixed-width pieces, and the bounded print of the sensor values.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "expand/output.h"

namespace fn {

bool expansion::append_fixed(size_t n, const char *fmt, ...) noexcept {
    if (!fits(n)) return false;
    // fits(n) leaves n + 1 bytes behind the raw text: room for the piece
    // and vsnprintf's NUL.
    va_list ap;
    va_start(ap, fmt);
    int k = std::vsnprintf(raw_ + pos_, n + 1, fmt, ap);
    va_end(ap);
    if (k > 0) pos_ += std::min(static_cast<size_t>(k), n);
    return true;
}

bool expansion::apply_rules(size_t start) noexcept {
    const size_t n = pos_ - start;
    const size_t percents = clean_value(raw_ + start, n, rules_);
    // Doubled, a value's '%' stays one '%' through the time formatting
    // instead of becoming a time code ("%D" would add folders).
    if (percents != 0 && when_ != nullptr && when_->tv_sec > 0) {
        if (!fits(percents)) {
            pos_ = start;
            return false;
        }
        char *const value = raw_ + start;
        size_t to = n + percents;
        for (size_t from = n; from > 0;) {
            const char c = value[--from];
            value[--to] = c;
            if (c == '%') value[--to] = '%';
        }
        pos_ += percents;
        quick_ = false;
    }
    marks_.set(start, pos_);
    return true;
}

bool expansion::has_percent_long(const char *s, size_t n) noexcept { return std::memchr(s, '%', n) != nullptr; }

bool expansion::append_decimal_otherwise(size_t n, int64_t value, char pad) noexcept {
    if (!fits(n)) return false;
    // With a width of n, printf prints at least n characters and the cut
    // keeps the first n: the piece is always exactly n long.
    char *out = raw_ + pos_;
    pos_ += n;
    // A negative value, or one wider than the piece. The digits of |value|,
    // backwards; 20 hold any 64-bit magnitude.
    char digits[20];
    size_t count = 0;
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // As printf lays out a width of n: blanks before the sign, zeros after
    // it; then the text is cut to its first n characters.
    const size_t printed = count + (value < 0 ? 1 : 0);
    const size_t filler = printed < n ? n - printed : 0;
    size_t k = 0;
    auto put_char = [&](char c) {
        if (k < n) out[k] = c;
        ++k;
    };
    if (pad == ' ')
        for (size_t i = 0; i < filler; ++i) put_char(' ');
    if (value < 0) put_char('-');
    if (pad != ' ')
        for (size_t i = 0; i < filler; ++i) put_char('0');
    while (count > 0) put_char(digits[--count]);
    return true;
}

int bounded_print(char *buf, size_t cap, const char *fmt, ...) noexcept {
    if (cap == 0 || buf == nullptr) return 0;
    va_list ap;
    va_start(ap, fmt);
    int k = std::vsnprintf(buf, cap, fmt, ap);
    va_end(ap);
    if (k < 0 || static_cast<size_t>(k) >= cap) return static_cast<int>(cap - 1);
    return k;
}

}  // namespace fn
