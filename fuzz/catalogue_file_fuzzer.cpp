// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The reader of translation catalogues over any bytes, as a broken or
// hostile file under the locale folder would give them: it opens only what
// it can read whole, and then finds each of its originals, the translation
// it holds for it, and nothing outside the bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "language/mo.h"

namespace {

void require(bool what) {
    if (!what) std::abort();
}

uint32_t word(const unsigned char *p, bool swapped) {
    const uint32_t le = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    return swapped ? __builtin_bswap32(le) : le;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A copy of exactly the input's size, so that the sanitizer sees any
    // read past it.
    std::vector<unsigned char> bytes(data, data + size);
    fn::language::mo_catalogue c;
    if (!fn::language::mo_open(bytes.data(), bytes.size(), &c)) return 0;
    require(c.bytes == bytes.data() && c.size == size);
    for (uint32_t i = 0; i < c.count; ++i) {
        const unsigned char *entry = c.bytes + c.originals + size_t{i} * 8;
        const char *original = reinterpret_cast<const char *>(c.bytes + word(entry + 4, c.swapped));
        const unsigned char *t = c.bytes + c.translations + size_t{i} * 8;
        const char *held = reinterpret_cast<const char *>(c.bytes + word(t + 4, c.swapped));
        const char *found = fn::language::mo_find(c, original);
        // The header's original is "", and an empty translation is none.
        if (original[0] == '\0' || word(t, c.swapped) == 0) require(found == nullptr);
        else require(found == held);
    }
    require(fn::language::mo_find(c, "") == nullptr);
    fn::language::mo_find(c, "\xff\xff\xff\xff");
    return 0;
}
