#include <dlfcn.h>
#include <sys/ioctl.h>

#include <cstdarg>

#include "interpose.h"

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    int result = 0;
    if (fnt::fake_datacache_ioctl(fd, request, arg, &result)) return result;
    if (fnt::fake_net_ioctl(fd, request, arg, &result)) return result;
    using ioctl_fn = int (*)(int, unsigned long, ...);
    static ioctl_fn next = reinterpret_cast<ioctl_fn>(dlsym(RTLD_NEXT, "ioctl"));
    return next(fd, request, arg);
}
