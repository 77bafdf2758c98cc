// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "language/mo.h"

#include <cstring>

namespace fn::language {

namespace {

constexpr uint32_t magic = 0x950412de;

uint32_t word_at(const unsigned char *p, bool swapped) noexcept {
    // Little-endian as read, then swapped as the magic number says: the
    // file's byte order is the writer's, not necessarily ours.
    const uint32_t le = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    if (!swapped) return le;
    return (le >> 24) | ((le >> 8) & 0xff00) | ((le << 8) & 0xff0000) | (le << 24);
}

struct text {
    const char *at;
    size_t length;
};

// String i of the table at `table`; checked by mo_open().
text entry(const mo_catalogue &c, uint32_t table, uint32_t i) noexcept {
    const unsigned char *p = c.bytes + table + size_t{i} * 8;
    return {reinterpret_cast<const char *>(c.bytes + word_at(p + 4, c.swapped)), word_at(p, c.swapped)};
}

bool table_fits(size_t size, uint32_t table, uint32_t count) noexcept {
    return table <= size && (size - table) / 8 >= count && table % 4 == 0;
}

bool entries_fit(const mo_catalogue &c, uint32_t table) noexcept {
    for (uint32_t i = 0; i < c.count; ++i) {
        const unsigned char *p = c.bytes + table + size_t{i} * 8;
        const uint32_t length = word_at(p, c.swapped), offset = word_at(p + 4, c.swapped);
        if (offset >= c.size || c.size - offset <= length) return false;
        if (c.bytes[offset + length] != '\0') return false;
    }
    return true;
}

// msgfmt sorts the originals by their bytes up to the first NUL (a
// plural's second form follows it).
int compare(const char *key, text t) noexcept { return std::strcmp(key, t.at); }

}  // namespace

bool mo_open(const unsigned char *bytes, size_t size, mo_catalogue *out) noexcept {
    if (bytes == nullptr || out == nullptr || size < 28) return false;
    mo_catalogue c;
    c.bytes = bytes;
    c.size = size;
    if (word_at(bytes, false) == magic) c.swapped = false;
    else if (word_at(bytes, true) == magic) c.swapped = true;
    else return false;
    const uint32_t revision = word_at(bytes + 4, c.swapped);
    if ((revision >> 16) > 1) return false;
    c.count = word_at(bytes + 8, c.swapped);
    c.originals = word_at(bytes + 12, c.swapped);
    c.translations = word_at(bytes + 16, c.swapped);
    if (!table_fits(size, c.originals, c.count) || !table_fits(size, c.translations, c.count)) return false;
    if (!entries_fit(c, c.originals) || !entries_fit(c, c.translations)) return false;
    for (uint32_t i = 1; i < c.count; ++i)
        if (std::strcmp(entry(c, c.originals, i - 1).at, entry(c, c.originals, i).at) >= 0) return false;
    *out = c;
    return true;
}

const char *mo_find(const mo_catalogue &c, const char *key) noexcept {
    if (key == nullptr || key[0] == '\0') return nullptr;  // "" is the catalogue's header
    uint32_t low = 0, high = c.count;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        const int d = compare(key, entry(c, c.originals, mid));
        if (d == 0) {
            const text t = entry(c, c.translations, mid);
            return t.length == 0 ? nullptr : t.at;
        }
        if (d < 0) high = mid;
        else low = mid + 1;
    }
    return nullptr;
}

}  // namespace fn::language
