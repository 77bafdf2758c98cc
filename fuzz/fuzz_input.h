// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Takes a fuzzer's input apart into the values a test case needs. Reading
// past the end gives zeros and empty texts, so every input is a case.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {

class input {
public:
    input(const uint8_t *data, size_t size) : p_(data), n_(size) {}

    uint8_t byte() {
        if (n_ == 0) return 0;
        --n_;
        return *p_++;
    }
    uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
    uint32_t u32() { return static_cast<uint32_t>(u16()) | static_cast<uint32_t>(u16()) << 16; }
    uint64_t u64() { return static_cast<uint64_t>(u32()) | static_cast<uint64_t>(u32()) << 32; }
    bool flag() { return byte() & 1; }
    double f64() {
        uint64_t bits = u64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    // A text of at most `max` bytes, its length first; a NUL ends it early.
    std::string text(size_t max) {
        size_t len = byte() % (max + 1);
        std::string s;
        for (size_t i = 0; i < len && n_ > 0; ++i) {
            char c = static_cast<char>(byte());
            if (c == '\0') break;
            s.push_back(c);
        }
        return s;
    }

    // Everything that is left, up to the first NUL.
    std::string rest() {
        std::string s(reinterpret_cast<const char *>(p_), n_);
        p_ += n_;
        n_ = 0;
        return s.substr(0, s.find('\0'));
    }

    size_t left() const { return n_; }

private:
    const uint8_t *p_;
    size_t n_;
};

}  // namespace fuzz
