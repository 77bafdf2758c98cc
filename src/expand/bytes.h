// Eight template or text bytes at a time.
#pragma once

#include <cstdint>

namespace fn {

// The high bit of each byte of word that equals b. Bits above the lowest
// mark may be false (a borrow runs on), the lowest one never is.
constexpr uint64_t byte_marks(uint64_t word, char b) noexcept {
    constexpr uint64_t ones = 0x0101010101010101ULL;
    const uint64_t x = word ^ (ones * static_cast<unsigned char>(b));
    return (x - ones) & ~x & (ones << 7);
}

}  // namespace fn
