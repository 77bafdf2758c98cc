// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include <dlfcn.h>
#include <sys/ioctl.h>

#include <cstdarg>

#include "interpose.h"

namespace fnt {
thread_local int fake_depth = 0;
}

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    int result = 0;
    ++fnt::fake_depth;
    bool faked = fnt::fake_datacache_ioctl(fd, request, arg, &result) ||
                 fnt::fake_net_ioctl(fd, request, arg, &result);
    --fnt::fake_depth;
    if (faked) return result;
    using ioctl_fn = int (*)(int, unsigned long, ...);
    // With _TIME_BITS=64 on a 32-bit CPU the C library's headers name this
    // function __ioctl_time64, which converts the time-carrying requests.
#ifdef __USE_TIME_BITS64
    static ioctl_fn next = reinterpret_cast<ioctl_fn>(dlsym(RTLD_NEXT, "__ioctl_time64"));
#else
    static ioctl_fn next = reinterpret_cast<ioctl_fn>(dlsym(RTLD_NEXT, "ioctl"));
#endif
    return next(fd, request, arg);
}
