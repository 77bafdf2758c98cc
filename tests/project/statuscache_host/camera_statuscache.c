/* SPDX-License-Identifier: MIT
 * SPDX-FileCopyrightText: 2026 The libformatname authors */
/* A status cache client as a camera's image has one, built as
 * libstatuscache.so.1: sc_get_group and none of the stand-in's control
 * calls. It knows one preset of video source 1, named PRESET_NAME, and
 * counts the queries it answers, so that a host linking it sees whether
 * the library's queries came to this copy. Compiled into a host program
 * instead, it is a host that defines the call itself. */
#include <stdint.h>
#include <string.h>

#include <statuscache.h>

#ifndef PRESET_NAME
#define PRESET_NAME "Camera"
#endif

unsigned camera_statuscache_queries(void);

static unsigned queries;

unsigned camera_statuscache_queries(void) { return __atomic_load_n(&queries, __ATOMIC_RELAXED); }

int sc_get_group(const char *group, sc_item **items, int flags) {
    int written = 0;
    (void)flags;
    __atomic_add_fetch(&queries, 1, __ATOMIC_RELAXED);
    if (strcmp(group, "PTZ_PRESET_IS1") != 0) return 0;
    for (; *items != NULL; ++items) {
        sc_item *item = *items;
        if (strcmp(item->key, "PRESET_NAME") == 0 && item->size >= sizeof PRESET_NAME) {
            memcpy(item->destination, PRESET_NAME, sizeof PRESET_NAME);
            ++written;
        } else if (strcmp(item->key, "PRESET_NBR") == 0 && item->size >= sizeof(int32_t)) {
            const int32_t number = 1;
            memcpy(item->destination, &number, sizeof number);
            ++written;
        }
    }
    return written;
}
