/* SPDX-License-Identifier: MIT
 * SPDX-FileCopyrightText: 2026 The libformatname authors */
/* A program built against an installed libformatname, as a camera program
 * outside this tree is: it finds the header and the library through
 * pkg-config or the CMake package, and expands a template. GLib, which
 * the library needs for the event descriptions' file only, is loaded when
 * "#E" first has that file to parse, not when the program starts, and not
 * on a machine without the file. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <formatname.h>

/* Whether GLib is mapped into this process. */
static int glib_mapped(void) {
    char line[512];
    int found = 0;
    FILE *maps = fopen("/proc/self/maps", "r");
    if (maps == NULL) return -1;
    while (!found && fgets(line, sizeof line, maps) != NULL) found = strstr(line, "libglib-2.0") != NULL;
    fclose(maps);
    return found;
}

int main(void) {
    char out[64];
    struct timeval when = {1700000000, 250000};
    int n;

    setenv("TZ", "UTC", 1);
    /* No '#' modifier: no context is needed. */
    n = formatstring(out, sizeof out, "rec_%Y%m%d_%H%M%S.%v.jpg", NULL, &when);
    if (n != 27 || strcmp(out, "rec_20231114_221320.250.jpg") != 0) {
        fprintf(stderr, "consumer: got %d '%s'\n", n, out);
        return 1;
    }
    /* The exported table is reachable as data. */
    if (sizeof formatname_modifiers / sizeof formatname_modifiers[0] != FORMATNAME_MODIFIER_COUNT)
        return 1;
    if (glib_mapped() != 0) {
        fprintf(stderr, "consumer: GLib loaded before any event description\n");
        return 1;
    }
    formatname_context *ctx = formatname_new("motion", "1", "M1/", NULL);
    if (ctx == NULL) return 1;
    formatstring(out + 32, sizeof out - 32, "#E", ctx, &when);
    formatname_free(ctx);
    if (glib_mapped() != (access("/etc/event_desc.list", F_OK) == 0)) {
        fprintf(stderr, "consumer: GLib %s after an event description\n",
                glib_mapped() ? "loaded without the file" : "not loaded with the file");
        return 1;
    }
    puts(out);
    return 0;
}
