// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// What the tool tells its user on standard error: its own messages and the
// library's.
#pragma once

#include <cstddef>

namespace tool {

extern const char *const program;

// The library's messages reach the tool through its log function: the tool
// shows them on standard error, from LOG_INFO on (everything with debug),
// and passes them on to the system log.
void start_messages(bool debug);
void end_messages();

// Text of the user's (a template, a name, an option's value) as a message
// shows it: in single quotes, and when longer than shown_whole bytes only
// its first cut_at bytes (never half a UTF-8 character), an ellipsis and
// its length: "'abc...' (120000 bytes)".
struct quoted {
    static constexpr size_t shown_whole = 80;
    static constexpr size_t cut_at = 60;

    explicit quoted(const char *text);
    char text[shown_whole + 40];
};

// "byte" or "bytes", as n asks.
const char *bytes(size_t n);

// "formatname: " and the message, on a line of its own.
void say(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Bad usage: the message, the pointer to --help, exit status 2.
[[noreturn]] void bad_usage(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The pointer to --help and exit status 2, for a message already given.
[[noreturn]] void usage_failed();

}  // namespace tool
