// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
/*
 * Client interface of the camera's status cache, as this library uses it.
 *
 * This is the stand-in's copy of the client library's header: the same call
 * shape as the camera's own, so that libformatname builds unchanged against
 * either.
 */
#ifndef STATUSCACHE_H
#define STATUSCACHE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One key request: the value of `key` is written to `destination`, which
 * has room for `size` bytes. Texts arrive NUL-terminated within `size`;
 * numbers in native byte order at their width. */
typedef struct sc_item {
    const char *key;
    uint64_t size;
    void *destination;
    int32_t kind;
} sc_item;

/* The client library lays the request out by the C ABI of the camera's CPU:
 * 32 bytes with 8-byte pointers, 24 with 4-byte pointers and 8-byte aligned
 * 64-bit numbers (32-bit ARM, MIPS, PowerPC), 20 on i386, which aligns them
 * to 4 bytes. */
#if __SIZEOF_POINTER__ == 8
#define SC_ITEM_SIZE 32
#elif defined(__i386__)
#define SC_ITEM_SIZE 20
#elif __SIZEOF_POINTER__ == 4
#define SC_ITEM_SIZE 24
#endif
#ifdef SC_ITEM_SIZE
#ifdef __cplusplus
static_assert(sizeof(sc_item) == SC_ITEM_SIZE, "sc_item as the client library lays it out");
#else
_Static_assert(sizeof(sc_item) == SC_ITEM_SIZE, "sc_item as the client library lays it out");
#endif
#undef SC_ITEM_SIZE
#endif

/* Reads the keys of `items` (a null-ended array of pointers) from `group`.
 * Returns the number of requests whose value it wrote. flags is 0. */
int sc_get_group(const char *group, sc_item **items, int flags);

#ifdef __cplusplus
}
#endif

#endif /* STATUSCACHE_H */
