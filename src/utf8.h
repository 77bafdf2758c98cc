// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The one reading of UTF-8 in the tree, for the explanation's UTF-16
// spans, the checker's part lengths and the tool's JSON strings: strict
// (no overlong forms, no encoded surrogates, nothing above U+10FFFF), so
// that what a page counts and what the library counts agree.
#pragma once

#include <cstddef>

namespace fn::utf8 {

// The length of the valid UTF-8 sequence at s (at most n bytes), 0 for
// none.
constexpr size_t sequence_length(const unsigned char *s, size_t n) noexcept {
    if (n == 0) return 0;
    const unsigned c = s[0];
    if (c < 0x80) return 1;
    size_t len;
    unsigned lo = 0x80, hi = 0xbf;
    if (c >= 0xc2 && c <= 0xdf) {
        len = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        len = 3;
        if (c == 0xe0) lo = 0xa0;
        if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        len = 4;
        if (c == 0xf0) lo = 0x90;
        if (c == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    if (n < len) return 0;
    if (s[1] < lo || s[1] > hi) return 0;
    for (size_t k = 2; k < len; ++k)
        if (s[k] < 0x80 || s[k] > 0xbf) return 0;
    return len;
}

// UTF-16 code units of a sequence of `len` bytes; a byte of no sequence
// (len 0) counts one, as one U+FFFD.
constexpr size_t utf16_units(size_t len) noexcept { return len == 4 ? 2 : 1; }

// The UTF-16 code units of n bytes at s.
constexpr size_t utf16_length(const unsigned char *s, size_t n) noexcept {
    size_t units = 0;
    for (size_t i = 0; i < n;) {
        const size_t len = sequence_length(s + i, n - i);
        units += utf16_units(len);
        i += len == 0 ? 1 : len;
    }
    return units;
}

}  // namespace fn::utf8
