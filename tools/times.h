// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Times as the tool reads and passes them.
#pragma once

#include <cstdint>

namespace tool {

// A time in 64 bits whatever width time_t has in this build: a 32-bit
// camera with 64-bit times names files after 2038 as a 64-bit one does.
struct wide_time {
    int64_t sec = 0;
    int64_t usec = 0;
};

wide_time now();

// Whether the time has a local time here: it fits time_t and converts.
bool has_local_time(const wide_time &t);

}  // namespace tool
