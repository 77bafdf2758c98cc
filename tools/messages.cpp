#include "messages.h"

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
    std::vfprintf(stderr, fmt, ap);
    std::fputc('\n', stderr);
}

}  // namespace

quoted::quoted(const char *s) {
    const size_t n = std::strlen(s);
    if (n <= shown_whole) {
        std::snprintf(text, sizeof text, "'%s'", s);
        return;
    }
    size_t head = cut_at;
    while (head > 0 && (static_cast<unsigned char>(s[head]) & 0xc0) == 0x80) --head;
    std::snprintf(text, sizeof text, "'%.*s...' (%zu bytes)", static_cast<int>(head), s, n);
}

const char *bytes(size_t n) { return n == 1 ? "byte" : "bytes"; }

void start_messages(bool debug) {
    openlog(program, LOG_PERROR, LOG_USER);
    if (!debug) setlogmask(LOG_UPTO(LOG_INFO));
}

void end_messages() { closelog(); }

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
    std::fprintf(stderr, "Try '%s --help' for more information.\n", program);
    std::exit(2);
}

}  // namespace tool
