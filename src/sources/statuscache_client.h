// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Where the status cache client library's call comes from. The library is
// the camera's, not ours to link: its call is found on first use as a
// linked library's would be, first among the program's own symbols (a
// host that links the client library, or defines the call, shares that one
// copy and its one connection with us), else in libstatuscache.so.1 loaded
// from the loader's usual search path. Without it every query fails, as a
// status cache that does not answer does.
#pragma once

#include <statuscache.h>

#include <atomic>

namespace fn {

using get_group_call = int (*)(const char *group, sc_item **items, int flags);

#if defined(FORMATNAME_STATUSCACHE_LINKED)

// Built against the camera's client library: its call, linked.
inline get_group_call status_cache_get_group() noexcept { return &sc_get_group; }

#else

// The call to make: at first a function that finds the client library
// (once per process, whichever thread gets there first) and goes on to
// it; from then on the client library's call itself, or one that answers
// no query. One load on every query.
extern std::atomic<get_group_call> resolved_get_group;

inline get_group_call status_cache_get_group() noexcept {
    return resolved_get_group.load(std::memory_order_acquire);
}

#endif

}  // namespace fn
