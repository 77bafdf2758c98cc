// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "sources/paths.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace fn::paths {

namespace {
// Shared without a lock: set_root() must not run while another thread is in join().
char root_prefix[PATH_MAX] = "";
}

void set_root(const char *prefix) noexcept {
    if (prefix == nullptr || std::strlen(prefix) >= sizeof root_prefix) {
        // A null or overlong prefix drops the earlier one too, so later joins give the plain
        // system paths.
        root_prefix[0] = '\0';
        return;
    }
    std::strcpy(root_prefix, prefix);
}

bool join(char *buf, size_t cap, const char *first, const char *second, const char *third) noexcept {
    if (cap == 0) return false;
    int n = std::snprintf(buf, cap, "%s%s%s%s", root_prefix, first, second, third);
    // snprintf returns the untruncated length without the terminator: with cap 256, 255 fits and
    // 256 does not. A cut path could name another file, so none is left in buf.
    if (n < 0 || static_cast<size_t>(n) >= cap) {
        buf[0] = '\0';
        return false;
    }
    return true;
}

}  // namespace fn::paths
