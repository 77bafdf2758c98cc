// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "messages.h"

namespace tool {

namespace {

// The errno value of the first failure, or EIO where errno gave none; 0: no failure so far.
int write_error = 0;

}  // namespace

bool emit(const char *text, char end) {
    if (write_error != 0) return false;
    if (std::fputs(text, stdout) < 0 || std::putchar(end) == EOF) {
        write_error = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

void output_lost(int error) {
    if (write_error == 0) write_error = error;
}

bool print(const char *fmt, ...) {
    if (write_error != 0) return false;
    va_list ap;
    va_start(ap, fmt);
    errno = 0;
    const int n = std::vfprintf(stdout, fmt, ap);
    va_end(ap);
    // The stream may drop what it held once a write failed: the reason is
    // kept now, before the flush at the end could only tell that it failed.
    if (n < 0) write_error = errno != 0 ? errno : EIO;
    return n >= 0;
}

bool output_failed() { return write_error != 0; }

void print_escaped(const char *s, size_t n) {
    // Start of the run not yet printed: for "a", newline, "b", i = 1 prints a\x0a, plain becomes
    // 2, and the last print gives b.
    size_t plain = 0;
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, pass unescaped.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != 0x7f) continue;
        print("%.*s\\x%02x", static_cast<int>(i - plain), s + plain, c);
        plain = i + 1;
    }
    print("%.*s", static_cast<int>(n - plain), s + plain);
}


namespace {

// The bytes of a long text that a line shows: never half a UTF-8 character.
size_t shown_head(const char *s, size_t n) {
    if (n <= quoted::shown_whole) return n;
    size_t head = quoted::cut_at;
    while (head > 0 && (static_cast<unsigned char>(s[head]) & 0xc0) == 0x80) --head;
    return head;
}

}  // namespace

void print_quoted(const char *s, size_t n) {
    const size_t head = shown_head(s, n);
    print("'");
    print_escaped(s, head);
    if (head == n)
        print("'");
    else
        print("...' (%zu bytes)", n);
}

void print_cut(const char *s, size_t n) {
    const size_t head = shown_head(s, n);
    print_escaped(s, head);
    if (head != n) print("... (%zu bytes)", n);
}

bool output_written() {
    // A later call still returns false, but does not repeat the message.
    static bool reported = false;
    if (reported) return false;
    errno = 0;
    if (std::fflush(stdout) != 0 && write_error == 0) write_error = errno != 0 ? errno : EIO;
    if (std::ferror(stdout) && write_error == 0) write_error = EIO;
    if (write_error == 0) return true;
    say("write error: %s", std::strerror(write_error));
    reported = true;
    return false;
}

}  // namespace tool
