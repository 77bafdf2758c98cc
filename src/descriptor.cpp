// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace fn {

int open_file(const char *path, int flags, mode_t mode) noexcept {
    int fd = open(path, flags | O_CLOEXEC, mode);
    // A host that closed its standard input, output or error gets the
    // library's file there; its own messages to standard error would land
    // in a sequence file.
    if (fd >= 0 && fd <= 2) {
        int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        close_keeping_errno(fd);
        fd = moved;
    }
    return fd;
}

void close_keeping_errno(int fd) noexcept {
    int error = errno;
    close(fd);
    errno = error;
}

}  // namespace fn
