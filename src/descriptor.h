// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The library's descriptors: opened close-on-exec and above the standard
// three, and closed by one owner.
#pragma once

#include <sys/types.h>

namespace fn {

// open() with O_CLOEXEC, on a descriptor above 2.
int open_file(const char *path, int flags, mode_t mode = 0) noexcept;

// Closes a descriptor and leaves errno as it was: the error that made the
// caller give up is the one to report.
void close_keeping_errno(int fd) noexcept;

// A descriptor closed when its owner goes.
class owned_fd {
public:
    explicit owned_fd(int fd = -1) noexcept : fd_(fd) {}
    ~owned_fd() { reset(); }
    owned_fd(const owned_fd &) = delete;
    owned_fd &operator=(const owned_fd &) = delete;

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    int release() noexcept {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) noexcept {
        if (fd_ >= 0) close_keeping_errno(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

}  // namespace fn
