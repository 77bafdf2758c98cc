// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "file_faults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

namespace fnt {
// Sits between the program and the C library's file calls so that tests can make chosen ones fail.
// Each interposer consults this one shared object: a fault set there makes the call return -1 with
// the scripted or a fixed errno without reaching the real function, and otherwise the call goes on
// to the next definition, found once through dlsym() and kept in a static. On the way some of them
// note what they saw, such as locks taken, the unlock offset and the lowest descriptor. Locks are
// covered both as lockf() and as fcntl() record locks, with the same counters.
file_faults faults;
}

using fnt::faults;

namespace {

int interposed_lockf(int (*real)(int, int, off_t), int fd, int command, off_t length) {
    // Counts down, so the fault wears off: with lock_failures at 2, two F_LOCK calls fail and the
    // third goes through and raises locks_taken to 1.
    if (command == F_LOCK && faults.lock_failures > 0) {
        --faults.lock_failures;
        errno = faults.lock_error;
        return -1;
    }
    if (command == F_ULOCK) {
        // lockf() ranges start at the current file position, so that position is where the unlock
        // begins. It is noted even when the unlock is then refused.
        faults.unlock_offset = lseek(fd, 0, SEEK_CUR);
        if (faults.unlock_error != 0) {
            errno = faults.unlock_error;
            return -1;
        }
    }
    // Counted as the request is passed on, before its outcome is known.
    if (command == F_LOCK) ++faults.locks_taken;
    return real(fd, command, length);
}

// Called before the fault check in fchmod(), fsync() and ftruncate(), so refused calls also lower
// lowest_fd.
void saw_descriptor(int fd) {
    if (fd < faults.lowest_fd) faults.lowest_fd = fd;
}

bool record_lock_command(int command) {
    // Only for these commands is the argument treated as a struct flock; others, such as F_GETFD
    // or F_GETLK, pass straight through.
    return command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK || command == F_OFD_SETLKW;
}

// Record locks of fcntl(): the argument is a struct flock.
int interposed_fcntl_lock(int fd, int command, struct flock *range) {
    // Checked first, so a refused OFD request neither uses up a lock failure nor records an unlock
    // offset. A caller that then falls back to F_SETLKW still meets the scripted failures.
    if ((command == F_OFD_SETLK || command == F_OFD_SETLKW) && faults.no_ofd_locks) {
        errno = EINVAL;
        return -1;
    }
    if (range->l_type == F_UNLCK) {
        // With SEEK_CUR the start is relative: at position 100 an l_start of -20 records 80. With
        // SEEK_SET l_start already is the offset.
        faults.unlock_offset = range->l_whence == SEEK_CUR ? lseek(fd, 0, SEEK_CUR) + range->l_start
                                                           : range->l_start;
        if (faults.unlock_error != 0) {
            errno = faults.unlock_error;
            return -1;
        }
    } else if (command == F_SETLKW || command == F_OFD_SETLKW) {
        // Only the waiting commands fail or count here; F_SETLK and F_OFD_SETLK locks go on to the
        // real call uncounted.
        if (faults.lock_failures > 0) {
            --faults.lock_failures;
            errno = faults.lock_error;
            return -1;
        }
        ++faults.locks_taken;
    }
    return 0;
}

}  // namespace

// With _FILE_OFFSET_BITS=64 the C library's headers name open, lockf and
// ftruncate by their 64-bit symbols (open64, ...): the interposer of each
// name is then that symbol, and the next one is looked up under it.
#ifdef __USE_FILE_OFFSET64
#define FN_NEXT(name) dlsym(RTLD_NEXT, name "64")
#else
#define FN_NEXT(name) dlsym(RTLD_NEXT, name)
#endif

extern "C" int lockf(int fd, int command, off_t length) {
    static auto real = reinterpret_cast<int (*)(int, int, off_t)>(FN_NEXT("lockf"));
    return interposed_lockf(real, fd, command, length);
}

#ifndef __USE_FILE_OFFSET64
// Needed where plain and 64-bit names are separate symbols and a caller may use either. With
// __USE_FILE_OFFSET64 the lockf() above already is lockf64, and a second definition would clash.
extern "C" int lockf64(int fd, int command, off64_t length) {
    static auto real = reinterpret_cast<int (*)(int, int, off_t)>(dlsym(RTLD_NEXT, "lockf64"));
    return interposed_lockf(real, fd, command, length);
}
#endif

// fcntl() is named fcntl64 with a 64-bit off_t and __fcntl_time64 with a
// 64-bit time_t on 32-bit systems; every name this build may call is taken.
#define FN_FCNTL(name)                                                                          \
    extern "C" int name(int fd, int command, ...) {                                             \
        static auto real = reinterpret_cast<int (*)(int, int, ...)>(dlsym(RTLD_NEXT, #name));  \
        va_list ap;                                                                             \
        va_start(ap, command);                                                                  \
        void *argument = va_arg(ap, void *);                                                    \
        va_end(ap);                                                                             \
        if (record_lock_command(command)) {                                                     \
            int refused = interposed_fcntl_lock(fd, command, static_cast<struct flock *>(argument)); \
            if (refused != 0) return refused;                                                   \
        }                                                                                       \
        return real(fd, command, argument);                                                     \
    }
#if defined(__USE_TIME_BITS64) && __TIMESIZE == 32
// Each expansion is a whole function with its own `real`. For a record lock command, a non-zero
// answer from interposed_fcntl_lock() ends the call with errno set; 0 lets the real fcntl() do the
// locking.
FN_FCNTL(__fcntl_time64)
#elif defined(__USE_FILE_OFFSET64)
FN_FCNTL(fcntl64)
#else
FN_FCNTL(fcntl)
FN_FCNTL(fcntl64)
#endif

extern "C" int fchmod(int fd, mode_t mode) noexcept {
    static auto real = reinterpret_cast<int (*)(int, mode_t)>(dlsym(RTLD_NEXT, "fchmod"));
    saw_descriptor(fd);
    if (faults.fchmod_error != 0) {
        errno = faults.fchmod_error;
        return -1;
    }
    // Refused calls have already returned, so this counts only those passed on.
    ++faults.fchmod_calls;
    return real(fd, mode);
}

extern "C" int fsync(int fd) {
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    saw_descriptor(fd);
    if (faults.fsync_error != 0) {
        errno = faults.fsync_error;
        return -1;
    }
    return real(fd);
}

extern "C" int open(const char *path, int flags, ...) {
    static auto real = reinterpret_cast<int (*)(const char *, int, ...)>(FN_NEXT("open"));
    mode_t mode = 0;
    // The mode argument exists only with these flags; reading it otherwise would be undefined.
    // O_TMPFILE contains the O_DIRECTORY bit, so the whole mask is compared, or a plain directory
    // open would match.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
    }
    // EOPNOTSUPP is what a file system without unnamed temporary files reports, so the caller's
    // fallback can be tested on one that has them.
    if (faults.no_tmpfile && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(path, flags, mode);
}

extern "C" int link(const char *from, const char *to) noexcept {
    static auto real = reinterpret_cast<int (*)(const char *, const char *)>(dlsym(RTLD_NEXT, "link"));
    // EPERM is the answer of a file system without hard links. linkat() obeys the same switch, so
    // a caller cannot get its link through the other function.
    if (faults.no_links) {
        errno = EPERM;
        return -1;
    }
    return real(from, to);
}

extern "C" int linkat(int from_dir, const char *from, int to_dir, const char *to, int flags) noexcept {
    static auto real =
        reinterpret_cast<int (*)(int, const char *, int, const char *, int)>(dlsym(RTLD_NEXT, "linkat"));
    if (faults.no_links) {
        errno = EPERM;
        return -1;
    }
    return real(from_dir, from, to_dir, to, flags);
}

extern "C" int ftruncate(int fd, off_t length) noexcept {
    static auto real = reinterpret_cast<int (*)(int, off_t)>(FN_NEXT("ftruncate"));
    saw_descriptor(fd);
    if (faults.ftruncate_error != 0) {
        errno = faults.ftruncate_error;
        return -1;
    }
    return real(fd, length);
}

#ifndef __USE_FILE_OFFSET64
// The twin of ftruncate() for callers using the 64-bit name; it shares ftruncate_error, so one
// setting covers both.
extern "C" int ftruncate64(int fd, off64_t length) noexcept {
    static auto real = reinterpret_cast<int (*)(int, off64_t)>(dlsym(RTLD_NEXT, "ftruncate64"));
    saw_descriptor(fd);
    if (faults.ftruncate_error != 0) {
        errno = faults.ftruncate_error;
        return -1;
    }
    return real(fd, length);
}
#endif
