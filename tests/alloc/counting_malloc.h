// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Counts the heap allocations of the calling code: malloc, calloc, realloc
// and aligned allocations, interposed over libc's for this executable.
#pragma once

#include <cstddef>

namespace fnt::heap {
// Starts counting from zero.
void start();
// Stops counting and returns the allocations made since start().
size_t stop();
}  // namespace fnt::heap
