// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Where each byte of a template falls in UTF-16, the units a browser's
// strings index the same text by: the spans of the explanation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formatname.h"
#include "utf8.h"

namespace fn {

// Where each byte of a text falls in UTF-16. Bytes that are not part of
// valid UTF-8 count one unit each, as one U+FFFD each.
class utf16_map {
public:
    bool build(const unsigned char *s, size_t n) noexcept {
        units_ = static_cast<size_t *>(std::malloc((n + 1) * sizeof(size_t)));
        place_ = static_cast<uint8_t *>(std::malloc(n + 1));
        if (units_ == nullptr || place_ == nullptr) return false;
        size_t u = 0;
        for (size_t i = 0; i < n;) {
            const size_t len = utf8::sequence_length(s + i, n - i);
            if (len == 0) {
                units_[i] = u++;
                place_[i++] = invalid;
                continue;
            }
            for (size_t k = 0; k < len; ++k) {
                units_[i + k] = u;
                place_[i + k] = static_cast<uint8_t>(k | (len << 2));
            }
            u += utf8::utf16_units(len);
            i += len;
        }
        units_[n] = u;
        place_[n] = 0;
        n_ = n;
        return true;
    }
    ~utf16_map() {
        std::free(units_);
        std::free(place_);
    }

    // A character counts to the span that holds its first byte.
    formatname_span span(size_t at, size_t length) const noexcept {
        const size_t start = unit_at(at);
        return {at, length, start, unit_at(at + length) - start};
    }
    bool valid(size_t i) const noexcept { return place_[i] != invalid; }
    size_t total() const noexcept { return units_[n_]; }

private:
    // place_: for a byte of a valid sequence, its offset in it (bits 0-1)
    // and the sequence's length (bits 2-4); invalid for a byte of none.
    static constexpr uint8_t invalid = 0x80;

    size_t unit_at(size_t b) const noexcept {
        if (place_[b] == invalid || (place_[b] & 3) == 0) return units_[b];
        // Inside a character: it went to the span before.
        return units_[b] + ((place_[b] >> 2) == 4 ? 2 : 1);
    }

    size_t *units_ = nullptr;
    uint8_t *place_ = nullptr;
    size_t n_ = 0;
};

}  // namespace fn
