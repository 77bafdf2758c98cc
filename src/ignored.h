// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The exported `ignored`: where the library puts results it does not act on
// (the counts of the prints that build paths and group names, the scan of
// the older sequence file). Nothing reads it.
#pragma once

#include <atomic>

#include "formatname.h"

// The library's own storage of `ignored`, under a hidden name: a host
// program that defines a global `ignored` of its own takes the exported
// name over, and a store through that name would write the host's
// variable. Through this alias the library writes only its own.
extern "C" __attribute__((visibility("hidden"))) int fn_own_ignored;

namespace fn {

// Threads that expand their own contexts store into the one variable at
// the same time; a relaxed atomic store keeps that free of data races
// without ordering anything else.
inline void store_ignored(int result) noexcept {
    std::atomic_ref<int>(fn_own_ignored).store(result, std::memory_order_relaxed);
}

}  // namespace fn
