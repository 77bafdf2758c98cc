// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "messages.h"
#include "text.h"

#include <formatname.h>

#include <syslog.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tool {

const char *const program = "formatname";

namespace {

void vsay(const char *fmt, va_list ap) __attribute__((format(printf, 1, 0)));

void vsay(const char *fmt, va_list ap) {
    std::fprintf(stderr, "%s: ", program);
    std::vfprintf(stderr, _(fmt), ap);
    std::fputc('\n', stderr);
}

}  // namespace

quoted::quoted(const char *s) {
    const size_t n = std::strlen(s);
    if (n <= shown_whole) {
        std::snprintf(text, sizeof text, "'%s'", s);
        return;
    }
    // s[head] is the first byte left out; while it is a continuation byte the cut moves back. A
    // two-byte character at 59 and 60 gives head 59.
    size_t head = cut_at;
    while (head > 0 && (static_cast<unsigned char>(s[head]) & 0xc0) == 0x80) --head;
    std::snprintf(text, sizeof text, "'%.*s...' (%zu bytes)", static_cast<int>(head), s, n);
}

const char *bytes(size_t n) { return n == 1 ? _("byte") : _("bytes"); }

namespace {

int shown_up_to = LOG_INFO;

// The library's messages: on standard error from the level asked for, and
// in the system log as the mask lets them through, as every program of the
// camera logs.
void library_message(int priority, const char *message, void *) noexcept {
    // Syslog priorities grow as urgency falls, hence the <=.
    if (LOG_PRI(priority) <= shown_up_to) std::fprintf(stderr, "%s: %s\n", program, message);
    syslog(priority, "%s", message);
}

}  // namespace

void start_messages(bool debug) {
    openlog(program, 0, LOG_USER);
    shown_up_to = debug ? LOG_DEBUG : LOG_INFO;
    setlogmask(LOG_UPTO(shown_up_to));
    formatname_set_log_function(library_message, nullptr);
}

void end_messages() {
    // Removed before closelog(), since a later syslog() call would open the log again.
    formatname_set_log_function(nullptr, nullptr);
    closelog();
}

void say(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsay(fmt, ap);
    va_end(ap);
}

void bad_usage(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsay(fmt, ap);
    va_end(ap);
    usage_failed();
}

void usage_failed() {
    std::fprintf(stderr, _("Try '%s --help' for more information.\n"), program);
    std::exit(2);
}

}  // namespace tool
