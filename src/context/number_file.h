// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The number a sequence or maximum file holds, read with a bound.
//
// The forms are those of scanf's "NUMBER=%u", "MAX=%u" and "%u": the key
// exactly, white space, a sign (a negative number wraps to its unsigned
// 32-bit value), digits, and whatever follows ignored. Only the first
// number_file_bound bytes are read: a file whose number has not ended
// there, or whose number lies beyond 32 bits, is corrupt, never wrapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace fn {

constexpr size_t number_file_bound = 64;

enum class number_form {
    keyed,    // "NUMBER=" and the number
    maximum,  // "MAX=" and the maximum
    older,    // the number alone; the whole file within the bound
};

struct number_file {
    enum state_kind {
        empty,           // a file of no bytes
        read,            // value holds the number
        not_a_number,    // not the form
        beyond_32_bits,  // the number does not fit in 32 bits
        too_long,        // the number, or for the older form the file, runs past the bound
        unreadable,      // error holds the read's errno
    } state = empty;
    uint32_t value = 0;
    int error = 0;
    char head[number_file_bound];  // the bytes read
    size_t head_length = 0;
    bool more = false;             // the file holds more than head
};

// Reads the file of a stream of open_locked() from its start, past the
// stream's buffer.
number_file read_number_file(FILE *stream, number_form form) noexcept;

// The line that tells why the file at path gives no number, ending in
// advice ("remove it to start again at 1", "left alone"). Nothing for a
// file that held a number.
void log_no_number(const char *path, const number_file &file, number_form form, const char *advice) noexcept;

}  // namespace fn
