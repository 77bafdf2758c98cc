// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "answer_buffer.h"

#include <algorithm>
#include <cstring>

namespace tool {

// Collects an answer in memory behind a stdio stream whose writes land in store(), which grows one
// block up to the bound and marks what it cannot hold.
answer_buffer::answer_buffer() {
    cookie_io_functions_t io{};
    io.write = &answer_buffer::store;
    stream_ = fopencookie(this, "w", io);
}

answer_buffer::~answer_buffer() {
    // Closing flushes pending bytes through store(), which may still use data_, so the block is
    // freed afterwards.
    if (stream_ != nullptr) std::fclose(stream_);
    std::free(data_);
}

ssize_t answer_buffer::store(void *cookie, const char *bytes, size_t n) {
    auto *b = static_cast<answer_buffer *>(cookie);
    if (b->over_ || b->lost_) return static_cast<ssize_t>(n);
    // length_ never exceeds bound_, so this subtraction cannot wrap, as length_ + n could.
    if (n > b->bound_ - b->length_) {
        b->over_ = true;
        return static_cast<ssize_t>(n);
    }
    if (b->length_ + n > b->capacity_) {
        size_t capacity = std::max<size_t>(b->capacity_, 4096);
        while (capacity < b->length_ + n) capacity *= 2;
        // For 9000 bytes under a bound of 10000, 4096 doubles to 16384 and is cut to 10000.
        capacity = std::min(capacity, b->bound_);
        char *grown = static_cast<char *>(std::realloc(b->data_, capacity));
        if (grown == nullptr) {
            b->lost_ = true;
            return static_cast<ssize_t>(n);
        }
        b->data_ = grown;
        b->capacity_ = capacity;
    }
    std::memcpy(b->data_ + b->length_, bytes, n);
    b->length_ += n;
    return static_cast<ssize_t>(n);
}

}  // namespace tool
