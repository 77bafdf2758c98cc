// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Eight template or text bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fn {

// The high bit of each byte of word that equals b. Bits above the lowest
// mark may be false (a borrow runs on), the lowest one never is.
constexpr uint64_t byte_marks(uint64_t word, char b) noexcept {
    constexpr uint64_t ones = 0x0101010101010101ULL;
    const uint64_t x = word ^ (ones * static_cast<unsigned char>(b));
    return (x - ones) & ~x & (ones << 7);
}

// A copy of more than 16 bytes, out of line: inlined with a known
// destination size, the compiler warns about the branch that never runs.
[[gnu::noinline]] inline void copy_large(char *out, const char *from, size_t n) noexcept { std::memcpy(out, from, n); }

// Copies n bytes that do not overlap. The pieces of a file name are mostly
// a few characters, for which a call of memcpy costs more than the copy:
// up to 16 bytes go as two fixed-size copies that may overlap each other.
inline void copy_small(char *out, const char *from, size_t n) noexcept {
    if (n >= 8) {
        if (n > 16) {
            copy_large(out, from, n);
            return;
        }
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(out, &head, 4);
        std::memcpy(out + n - 4, &tail, 4);
    } else {
        for (size_t i = 0; i < n; ++i) out[i] = from[i];
    }
}

}  // namespace fn
