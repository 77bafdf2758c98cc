// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "counting_malloc.h"

#include "interpose.h"

#include <atomic>
#include <cstdlib>

extern "C" {
// glibc's own entry points do the real work for the replacements below; calling malloc from inside
// them would recurse without end.
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

namespace {
std::atomic<bool> counting{false};
std::atomic<size_t> allocations{0};
void count() {
    // An allocation made while fake_depth is not 0 is left out.
    if (counting.load(std::memory_order_relaxed) && fnt::fake_depth == 0) allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace fnt::heap {
void start() {
    // Zeroed before the flag goes up, so nothing counted is wiped.
    allocations = 0;
    counting = true;
}
size_t stop() {
    counting = false;
    return allocations.load();
}
}  // namespace fnt::heap

extern "C" {
void *malloc(size_t n) {
    count();
    return __libc_malloc(n);
}
void *calloc(size_t n, size_t size) {
    count();
    return __libc_calloc(n, size);
}
void *realloc(void *p, size_t n) {
    count();
    return __libc_realloc(p, n);
}
void *aligned_alloc(size_t alignment, size_t n) {
    count();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void **out, size_t alignment, size_t n) {
    count();
    void *p = __libc_memalign(alignment, n);
    // The error is the return value, and *out keeps what it held.
    if (p == nullptr) return 12;
    *out = p;
    return 0;
}
// Not counted, but replaced with the others so that blocks go back to the allocator they came
// from.
void free(void *p) { __libc_free(p); }
}
