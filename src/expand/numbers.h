// Numbers in templates, read alike by the engine and the checker.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace fn {

// Reads an unsigned number as scanf's "%u" does on a 64-bit camera
// (leading blanks, a sign, decimal digits, the value cut to 32 bits), but
// without the undefined behaviour scanf has for a number too large for its
// type: it is read in 64 bits, saturating there, on every camera (a 32-bit
// strtoul would cut numbers from 2^32 on differently). False when no digit
// is read.
inline bool scan_unsigned(const char *s, unsigned &n) noexcept {
    char *end = nullptr;
    uint64_t v = std::strtoull(s, &end, 10);
    if (end == s) return false;
    n = static_cast<unsigned>(v);
    return true;
}

}  // namespace fn
