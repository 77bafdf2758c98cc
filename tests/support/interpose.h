// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The ioctl() interposer hands each request to the fakes in turn; a fake
// returns true, with the call's result in *result (and errno set on
// failure), when the request is its own. Everything else goes to libc.
#pragma once

namespace fnt {
// Above 0 while a fake answers a request: what the fake allocates is the
// test's, not the library's, and the allocation counters leave it out.
extern thread_local int fake_depth;

bool fake_datacache_ioctl(int fd, unsigned long request, void *arg, int *result);
bool fake_net_ioctl(int fd, unsigned long request, void *arg, int *result);
}  // namespace fnt
