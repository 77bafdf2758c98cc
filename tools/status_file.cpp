// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The one file of the tool that knows the stand-in's control calls.
#include "status_file.h"

#include <cerrno>
#include <cstring>

#include "messages.h"
#include "statuscache_control.h"

namespace tool {

bool load_status_file(const char *path) {
    if (sc_stub_load_file(path) >= 0) return true;
    say("cannot read the status file '%s': %s", path, std::strerror(errno));
    return false;
}

}  // namespace tool
