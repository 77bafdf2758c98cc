// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Captures the library's syslog() calls so tests can assert exact messages
// and priorities. Nothing reaches the real system log.
#include <syslog.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "test_support.h"

namespace {

std::mutex lock;
std::vector<fnt::log_line> &captured() {
    static std::vector<fnt::log_line> lines;
    return lines;
}

void record(int priority, const char *fmt, va_list ap) {
    char text[2048];
    std::vsnprintf(text, sizeof text, fmt, ap);
    std::lock_guard<std::mutex> guard(lock);
    captured().push_back({LOG_PRI(priority), text});
}

}  // namespace

namespace fnt {

std::vector<log_line> logs() {
    std::lock_guard<std::mutex> guard(lock);
    return captured();
}

void clear_logs() {
    std::lock_guard<std::mutex> guard(lock);
    captured().clear();
}

}  // namespace fnt

extern "C" {

void syslog(int priority, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    record(priority, fmt, ap);
    va_end(ap);
}

void vsyslog(int priority, const char *fmt, va_list ap) { record(priority, fmt, ap); }

void __syslog_chk(int priority, int, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    record(priority, fmt, ap);
    va_end(ap);
}

void __vsyslog_chk(int priority, int, const char *fmt, va_list ap) { record(priority, fmt, ap); }

}  // extern "C"
