// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// How a test of the sequence files knows that the other side now waits,
// rather than guessing it with a sleep: a program or thread says so
// through a pipe just before the call that blocks, and the wait itself is
// then seen where the kernel shows it (a lock request blocked in
// /proc/locks, a thread asleep). Where /proc cannot tell, the pipe alone
// is the signal.
//
// And how long the stress tests run: seconds by default, the counts of a
// long run where FORMATNAME_LONG_TESTS is set (ctest -C long -L long).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fnt {

// quick in the default run, full in the long one.
inline int stress_count(int quick, int full) { return std::getenv("FORMATNAME_LONG_TESTS") != nullptr ? full : quick; }

// A pipe that a program or thread writes a byte to just before it calls
// what blocks. Shared by a fork: a child writes into the parent's pipe.
class ready_pipe {
public:
    ready_pipe() {
        if (pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
    }
    ~ready_pipe() {
        for (int fd : fds_)
            if (fd >= 0) close(fd);
    }
    ready_pipe(const ready_pipe &) = delete;
    ready_pipe &operator=(const ready_pipe &) = delete;

    void signal() const {
        if (write(fds_[1], "r", 1) != 1) std::abort();
    }
    // Whether n signals came, each within timeout_ms of the one before.
    bool await(int n, int timeout_ms = 30 * 1000) const {
        for (int i = 0; i < n; ++i) {
            struct pollfd p = {fds_[0], POLLIN, 0};
            char byte;
            if (poll(&p, 1, timeout_ms) != 1 || read(fds_[0], &byte, 1) != 1) return false;
        }
        return true;
    }

private:
    int fds_[2];
};

// The lock requests waiting in the kernel for the files at paths (the
// blocked entries of /proc/locks); -1 when /proc/locks cannot be read. The
// kernel writes the list a page at a time, so while other programs' locks
// change a line may come twice or be missed; await_lock_waiters() reads
// it again until the count is reached.
inline int lock_waiters(const std::vector<std::string> &paths) {
    std::vector<struct stat> files;
    for (const std::string &path : paths) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0) files.push_back(st);
    }
    FILE *locks = std::fopen("/proc/locks", "re");
    if (locks == nullptr) return -1;
    int waiting = 0;
    char line[256];
    while (std::fgets(line, sizeof line, locks) != nullptr) {
        if (std::strstr(line, "->") == nullptr) continue;
        // "2: -> OFDLCK ADVISORY WRITE -1 fe:00:10952901 0 EOF": the file is
        // the one word with two colons.
        for (char *word = std::strtok(line, " \t\n"); word != nullptr; word = std::strtok(nullptr, " \t\n")) {
            unsigned major_number, minor_number;
            unsigned long inode;
            char end;
            if (std::sscanf(word, "%x:%x:%lu%c", &major_number, &minor_number, &inode, &end) != 3) continue;
            for (const struct stat &st : files)
                if (major(st.st_dev) == major_number && minor(st.st_dev) == minor_number && st.st_ino == inode)
                    ++waiting;
            break;
        }
    }
    std::fclose(locks);
    return waiting;
}

// Whether at least n lock requests wait for the files at paths within
// timeout_ms; true at once where /proc/locks cannot tell.
inline bool await_lock_waiters(const std::vector<std::string> &paths, int n, int timeout_ms = 30 * 1000) {
    for (int waited = 0;; ++waited) {
        const int seen = lock_waiters(paths);
        if (seen < 0 || seen >= n) return true;
        if (waited == timeout_ms) return false;
        struct timespec ms = {0, 1000000};
        nanosleep(&ms, nullptr);
    }
}

// Whether each thread of this process (by its gettid()) is asleep within
// timeout_ms: one that waits for a file another thread holds sleeps in the
// library's condition variable, which /proc/locks does not show. True at
// once where /proc/self/task cannot tell.
inline bool await_asleep(const std::vector<pid_t> &threads, int timeout_ms = 30 * 1000) {
    for (pid_t tid : threads) {
        const std::string stat_path = "/proc/self/task/" + std::to_string(tid) + "/stat";
        for (int waited = 0;; ++waited) {
            FILE *f = std::fopen(stat_path.c_str(), "re");
            if (f == nullptr) return true;
            char text[512] = {};
            const size_t n = std::fread(text, 1, sizeof text - 1, f);
            std::fclose(f);
            // "tid (name) S ...": the state follows the name's last ')'.
            const char *close_paren = std::strrchr(text, ')');
            if (n == 0 || close_paren == nullptr || close_paren[1] != ' ') return true;
            if (close_paren[2] == 'S') break;
            if (waited == timeout_ms) return false;
            struct timespec ms = {0, 1000000};
            nanosleep(&ms, nullptr);
        }
    }
    return true;
}

}  // namespace fnt
