// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The buffer --serve makes each answer in before it sends it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace tool {

// Where an answer is made before it is sent: whole, or not at all. Past
// its bound the stream stores nothing more and only counts, so that an
// answer too long to send never takes more memory than the bound.
class answer_buffer {
public:
    answer_buffer();
    ~answer_buffer();
    answer_buffer(const answer_buffer &) = delete;
    answer_buffer &operator=(const answer_buffer &) = delete;

    FILE *stream() const { return stream_; }

    // Drops what was made and starts an answer of at most bound bytes.
    void start(size_t bound) {
        std::fflush(stream_);
        length_ = 0;
        bound_ = bound;
        over_ = lost_ = false;
    }
    // Whether what was written since start() went past the bound, or could
    // not be held for want of memory.
    bool over() {
        std::fflush(stream_);
        return over_;
    }
    bool lost() {
        std::fflush(stream_);
        return lost_;
    }
    size_t bound() const { return bound_; }

    // Writes the answer to out; false when it could not be written.
    bool send(FILE *out) {
        std::fflush(stream_);
        if (over_ || lost_) return false;
        return std::fwrite(data_, 1, length_, out) == length_;
    }

private:
    // Every byte is taken, so that the stream never fails; what does not
    // fit is only marked.
    static ssize_t store(void *cookie, const char *bytes, size_t n);

    FILE *stream_ = nullptr;
    char *data_ = nullptr;
    size_t capacity_ = 0;
    size_t length_ = 0;
    size_t bound_ = 0;
    bool over_ = false;
    bool lost_ = false;
};

}  // namespace tool
