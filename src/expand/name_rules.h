// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Name rules: what an expansion does to the values that come from data so
// that a file name lands where it is meant to, and the characters and
// names that the file systems of the camera's destinations refuse, which
// the checker reports from the same tables.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "formatname.h"

namespace fn {

// The characters of a value that each rule replaces with '_'. safe: what
// makes a folder or a control character; portable also what exFAT, FAT32,
// NTFS and SMB shares refuse.
constexpr bool is_control(unsigned char c) noexcept { return c < 0x20 || c == 0x7f; }
constexpr bool is_refused_by_portable(unsigned char c) noexcept {
    switch (c) {
        case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|': return true;
        default: return false;
    }
}
inline constexpr std::array<std::array<bool, 256>, 3> replaced_in_values = [] {
    std::array<std::array<bool, 256>, 3> t{};
    for (unsigned c = 0; c < 256; ++c) {
        const bool safe = c == '/' || is_control(static_cast<unsigned char>(c));
        t[FORMATNAME_NAMES_SAFE][c] = safe;
        t[FORMATNAME_NAMES_PORTABLE][c] = safe || is_refused_by_portable(static_cast<unsigned char>(c));
    }
    return t;
}();

// Whether the n bytes at s name a device on the portable file systems:
// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9 in any case.
bool is_reserved_name(const char *s, size_t n) noexcept;

// How many contexts have rules; while none has, an expansion asks nothing.
extern std::atomic<int> contexts_with_rules;

// The rules a context's expansions apply; FORMATNAME_NAMES_AS_IS for most.
int rules_of_slow(const formatname_context *ctx) noexcept;
inline int rules_of(const formatname_context *ctx) noexcept {
    if (contexts_with_rules.load(std::memory_order_relaxed) == 0 || ctx == nullptr) return FORMATNAME_NAMES_AS_IS;
    return rules_of_slow(ctx);
}

// Drops the rules of a context that is released.
void forget_name_rules(const formatname_context *ctx) noexcept;

// Which bytes of a raw text came from values: one bit per byte.
struct value_marks {
    unsigned char *bits;
    void set(size_t from, size_t to) noexcept {
        for (size_t i = from; i < to; ++i) bits[i / 8] |= static_cast<unsigned char>(1u << (i % 8));
    }
    bool test(size_t i) const noexcept { return (bits[i / 8] >> (i % 8)) & 1u; }
};

// Replaces, in the n bytes of one value at s, what the rules replace; the
// count of its '%' characters, which the caller doubles when the raw text
// is to be time formatted.
size_t clean_value(char *s, size_t n, int rules) noexcept;

// The rules of whole parts, over a raw text of n bytes whose slashes are
// all the template's own: a part that is "." or ".." with a byte of a value
// in it; with portable, a value's dots and blanks at the end of a part and
// a device name.
void clean_parts(char *raw, size_t n, const value_marks &marks, int rules) noexcept;

}  // namespace fn
