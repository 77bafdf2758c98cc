// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
/*
 * Control interface of the status cache stand-in, for tests and for
 * development machines. Not part of the camera's client library.
 *
 * The stand-in keeps groups of keys in memory. A text value is written
 * NUL-terminated and cut to the request's size; a number is written in
 * native byte order at its width (4 bytes), or as many bytes as the
 * request allows; raw bytes likewise.
 */
#ifndef STATUSCACHE_CONTROL_H
#define STATUSCACHE_CONTROL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Forgets every group, forced count, query count and request kind. */
void sc_stub_clear(void);

void sc_stub_set_text(const char *group, const char *key, const char *text);
void sc_stub_set_int(const char *group, const char *key, int32_t value);
void sc_stub_set_uint(const char *group, const char *key, uint32_t value);
void sc_stub_set_float(const char *group, const char *key, float value);
void sc_stub_set_bytes(const char *group, const char *key, const void *bytes, size_t size);
void sc_stub_remove(const char *group, const char *key);

/* Makes every query of the group return `count`, whatever it wrote
 * (values are still written as usual).
 * sc_stub_unforce() returns to normal answers. */
void sc_stub_force_count(const char *group, int count);
void sc_stub_unforce(const char *group);

/* How often the group was queried since the last clear. */
unsigned sc_stub_queries(const char *group);

/* The kind of the last request for the key in the group, or -1 when the
 * key was not asked for since the last clear. */
int32_t sc_stub_last_kind(const char *group, const char *key);

/*
 * Loads groups from a text file:
 *
 *     # comment
 *     [GROUP NAME]
 *     KEY = text:some words
 *     KEY = int:-12
 *     KEY = uint:7
 *     KEY = float:21.5
 *     KEY = pair:3,35        (two signed 32-bit ints, 8 bytes)
 *
 * Keys and group names may hold "\xNN" escapes (the area keys of
 * "AREA TEMPERATURES" are single bytes: "\x01"); text values are taken as
 * they stand. White space around keys and values is trimmed. Numbers must
 * be whole and within their type's range. Returns the number of values
 * loaded, or -1 when the file cannot be read; bad lines, values before the
 * first group and lines longer than 4095 bytes are skipped.
 */
int sc_stub_load_file(const char *path);

#ifdef __cplusplus
}
#endif

#endif /* STATUSCACHE_CONTROL_H */
