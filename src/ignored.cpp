// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "ignored.h"

// Defines one int under two names, after checking at compile time that its plain alignment suits
// lock-free atomic access.
static_assert(alignof(int) >= std::atomic_ref<int>::required_alignment);
static_assert(std::atomic_ref<int>::is_always_lock_free, "a store into `ignored` must not take a lock");

extern "C" {
int ignored = 0;
extern int fn_own_ignored __attribute__((alias("ignored"), visibility("hidden")));
}
