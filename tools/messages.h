// What the tool tells its user on standard error: its own messages and,
// through the system log set up here, the library's.
#pragma once

namespace tool {

extern const char *const program;

// The library logs to syslog as its host sets it up; the tool shows those
// messages on standard error as well, from LOG_INFO on (everything with
// debug).
void start_messages(bool debug);
void end_messages();

// "formatname: " and the message, on a line of its own.
void say(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Bad usage: the message, the pointer to --help, exit status 2.
[[noreturn]] void bad_usage(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The pointer to --help and exit status 2, for a message already given.
[[noreturn]] void usage_failed();

}  // namespace tool
