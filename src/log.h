// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#pragma once

#include <syslog.h>

namespace fn {

// Every message the library writes goes through here, with its syslog
// priority (LOG_ERR, LOG_WARNING, LOG_INFO, LOG_DEBUG): to the host's
// function when it has set one (formatname_set_log_function()), otherwise
// to syslog. The library never opens or configures the log: the host's
// identity and facility apply.
void log_message(int priority, const char *fmt, ...) noexcept
    __attribute__((format(printf, 2, 3)));

} // namespace fn
