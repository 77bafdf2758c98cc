// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "context/number_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "log.h"
#include "numbers.h"

namespace fn {

namespace {

const char *key_of(number_form form) noexcept {
    switch (form) {
    case number_form::keyed: return "NUMBER=";
    case number_form::maximum: return "MAX=";
    case number_form::older: break;
    }
    return "";
}

// Fills the buffer from the given offset until it is full or the file ends, so a short count on
// success means end of file. pread leaves the descriptor's own offset alone. On failure, length
// still counts the bytes read before the error.
bool read_at(int fd, char *buffer, size_t capacity, off_t offset, size_t &length, int &error) noexcept {
    length = 0;
    while (length < capacity) {
        ssize_t n = pread(fd, buffer + length, capacity - length, offset + static_cast<off_t>(length));
        // An interrupted read is repeated and doesn't count as an error.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0) break;
        length += static_cast<size_t>(n);
    }
    return true;
}

// Decides from head, head_length and more alone, so these must be filled in first. file.value is
// set only when the result is read.
number_file::state_kind parse(number_file &file, number_form form) noexcept {
    const char *text = file.head;
    const size_t n = file.head_length;
    if (n == 0) return number_file::empty;
    // The older form is judged as a whole: one byte past the bound refuses the file, even if its
    // number ended earlier.
    if (form == number_form::older && file.more) return number_file::too_long;
    const char *key = key_of(form);
    const size_t key_length = std::strlen(key);
    // The length test comes first so that memcmp stays within the bytes that were read.
    if (n < key_length || std::memcmp(text, key, key_length) != 0) return number_file::not_a_number;
    size_t at = key_length;
    while (at < n && is_blank(text[at])) ++at;
    bool negative = false;
    if (at < n && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // The bytes ran out before any digit. If the file goes on, the number may still follow behind
    // the bound.
    if (at == n) return file.more ? number_file::too_long : number_file::not_a_number;
    if (!is_decimal_digit(text[at])) return number_file::not_a_number;
    uint64_t magnitude = 0;
    for (; at < n && is_decimal_digit(text[at]); ++at) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(text[at] - '0');
        // Testing after each digit keeps the 64-bit sum from overflowing: 429496729 followed by a
        // 6 gives 4294967296, which is refused here.
        if (magnitude > UINT32_MAX) return number_file::beyond_32_bits;
    }
    // Digits up to the bound may go on behind it.
    if (at == n && file.more) return number_file::too_long;
    const auto value = static_cast<uint32_t>(magnitude);
    // Unsigned subtraction wraps modulo 2^32, so "NUMBER=-1" gives 4294967295.
    file.value = negative ? 0u - value : value;
    return number_file::read;
}

}  // namespace

number_file read_number_file(FILE *stream, number_form form) noexcept {
    number_file file;
    const int fd = fileno(stream);
    char next;
    size_t beyond = 0;
    // The second read runs only when the head is full and asks for the one byte behind it. A file
    // of exactly 64 bytes yields none, so more stays false.
    if (!read_at(fd, file.head, sizeof file.head, 0, file.head_length, file.error) ||
        (file.head_length == sizeof file.head &&
         !read_at(fd, &next, 1, static_cast<off_t>(sizeof file.head), beyond, file.error))) {
        file.state = number_file::unreadable;
        return file;
    }
    file.more = beyond != 0;
    file.state = parse(file, form);
    return file;
}

void log_no_number(const char *path, const number_file &file, number_form form, const char *advice) noexcept {
    if (file.state == number_file::read) return;
    if (file.state == number_file::unreadable) {
        fn::log_message(LOG_WARNING, "%s cannot be read: %s", path, std::strerror(file.error));
        return;
    }
    if (file.state == number_file::empty) {
        fn::log_message(LOG_WARNING, "%s is empty: %s", path, advice);
        return;
    }
    // The head of the file, with anything but printable ASCII escaped so
    // that the log line stays one line.
    constexpr size_t shown_bytes = 32;
    const size_t n = file.head_length < shown_bytes ? file.head_length : shown_bytes;
    // Room for the worst case: 32 bytes escaped to four characters each, three dots and the
    // terminator, 132 in all.
    char shown[shown_bytes * 4 + 4];
    size_t at = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(file.head[i]);
        // The quote and the backslash are escaped too, since the text is logged between quotes and
        // a backslash starts an escape.
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
            shown[at++] = static_cast<char>(c);
        else
            at += static_cast<size_t>(std::snprintf(shown + at, sizeof shown - at, "\\x%02x", c));
    }
    if (file.head_length > shown_bytes || file.more) {
        std::memcpy(shown + at, "...", 3);
        at += 3;
    }
    shown[at] = '\0';

    switch (file.state) {
    case number_file::beyond_32_bits:
        fn::log_message(LOG_WARNING, "%s holds \"%s\", a number beyond 4294967295: %s", path, shown, advice);
        break;
    case number_file::too_long:
        if (form == number_form::older)
            fn::log_message(LOG_WARNING, "%s holds \"%s\", more than %zu bytes, not a number: %s", path, shown,
                            number_file_bound, advice);
        else
            fn::log_message(LOG_WARNING, "%s holds \"%s\", a number that does not end within %zu bytes: %s", path,
                            shown, number_file_bound, advice);
        break;
    // Only not_a_number gets here; read, unreadable and empty have returned above.
    default:
        fn::log_message(LOG_WARNING, "%s holds \"%s\", not %s: %s", path, shown,
                        form == number_form::keyed     ? "NUMBER= and a number"
                        : form == number_form::maximum ? "MAX= and a number"
                                                       : "a number",
                        advice);
        break;
    }
}

}  // namespace fn
