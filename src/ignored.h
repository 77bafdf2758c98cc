// The exported `ignored`: where the library puts results it does not act on
// (the counts of the prints that build paths and group names, the scan of
// the older sequence file). Nothing reads it.
#pragma once

#include <atomic>

#include "formatname.h"

namespace fn {

// Threads that expand their own contexts store into the one variable at
// the same time; a relaxed atomic store keeps that free of data races
// without ordering anything else.
inline void store_ignored(int result) noexcept {
    std::atomic_ref<int>(ignored).store(result, std::memory_order_relaxed);
}

}  // namespace fn
