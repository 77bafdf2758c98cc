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

#ifdef __cplusplus
static_assert(sizeof(sc_item) == 32, "sc_item is 32 bytes");
#else
_Static_assert(sizeof(sc_item) == 32, "sc_item is 32 bytes");
#endif

/* Reads the keys of `items` (a null-ended array of pointers) from `group`.
 * Returns the number of requests whose value it wrote. flags is 0. */
int sc_get_group(const char *group, sc_item **items, int flags);

#ifdef __cplusplus
}
#endif

#endif /* STATUSCACHE_H */
