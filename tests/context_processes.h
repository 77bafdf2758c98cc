// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Forked processes for the sequence file tests. A child runs its body and
// leaves with _exit(): no test assertion, no stdio flush and no destructor
// of the parent's objects runs in it; it reports through its exit status.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "formatname.h"

namespace fnt {

template <class Body>
pid_t spawn(Body body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
}

// The child's exit status, or 128 + the signal that ended it.
inline int wait_status(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// As wait_status(), but a child still running after timeout_ms is killed
// and reported as -1: a process stuck behind a lock must fail the test, not
// hang it.
inline int wait_status_within(pid_t pid, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; ++waited) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
            return -1;
        }
        struct timespec ms = {0, 1000000};
        nanosleep(&ms, nullptr);
    }
    kill(pid, SIGKILL);
    wait_status(pid);
    return -1;
}

// One run of a program handling the event: create, advance, exit. False
// when creation failed, which it does for an empty or malformed file.
inline bool sequence_cycle(const char *event_id) {
    formatname_context *ctx =
        formatname_init_event_name("motion", event_id, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (ctx == nullptr) return false;
    formatname_nextstring(ctx);
    formatname_exit(ctx);
    return true;
}

// Exactly the keyed form written at exit: "NUMBER=" and digits, no line end.
inline bool keyed_form(const std::string &content) {
    const std::string key = "NUMBER=";
    if (content.size() <= key.size() || content.compare(0, key.size(), key) != 0) return false;
    return content.find_first_not_of("0123456789", key.size()) == std::string::npos;
}

}  // namespace fnt
