// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#pragma once

#include <syslog.h>

#include <cstddef>
#include <cstring>

namespace fn {

// Every message the library writes goes through here, with its syslog
// priority (LOG_ERR, LOG_WARNING, LOG_INFO, LOG_DEBUG): to the host's
// function when it has set one (formatname_set_log_function()), otherwise
// to syslog. The library never opens or configures the log: the host's
// identity and facility apply.
void log_message(int priority, const char *fmt, ...) noexcept
    __attribute__((format(printf, 2, 3)));

// strerror_r comes in two shapes: GNU's returns the text, XSI's fills the
// buffer and returns 0.
inline const char *strerror_result(const char *gnu, const char *) noexcept { return gnu; }
inline const char *strerror_result(int xsi, const char *buf) noexcept { return xsi == 0 ? buf : "Unknown error"; }

// The text of the errno value `error`, for a log line: in buf, or static.
template <size_t N>
const char *error_text(int error, char (&buf)[N]) noexcept {
    return strerror_result(strerror_r(error, buf, N), buf);
}

}  // namespace fn
