/* SPDX-License-Identifier: MIT
 * SPDX-FileCopyrightText: 2026 The libformatname authors */
/* Two builds of the library side by side in one process, timed in turns:
 * what a change does to the time of a call, with the machine's drift and
 * the process's layout falling on both alike.
 *
 *   ab_bench LIBRARY_A LIBRARY_B [TEMPLATE...]
 *
 * Each library (a path to a libformatname.so.1) is loaded into a link map
 * of its own (dlmopen), with its own C library and its own status cache
 * stand-in, which gets the device values of expand_bench. Each template
 * (default: the recorder, the stamp and the device template) is expanded
 * with a context for the event "motion" on video source 1 at
 * 1700000000.250000, TZ=UTC, into a destination of 256 bytes or four times
 * the template's length: blocks of 1000 calls, A and B taking turns, 400
 * rounds. Each library is loaded twice, in the order A B B A: where a copy
 * lands in memory moves its time by several per cent, and the two copies
 * of each take the first and the last place alike. Prints the mean of the
 * two copies' best blocks for each library, their ratio B/A, and each
 * library's second copy against its first (how far the layout alone
 * moved it). All results must be the same text. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

#include "device_values.h"

typedef int (*formatstring_fn)(char *, size_t, const char *, void *, const struct timeval *);

struct side {
    formatstring_fn formatstring;
    void *ctx;
};

static double now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

/* The stand-in's control calls, where the library loaded one. */
static void load_device_values(void *library) {
    struct bench_device_setters setters;
    setters.clear = (void (*)(void))dlsym(library, "sc_stub_clear");
    setters.set_float = (void (*)(const char *, const char *, float))dlsym(library, "sc_stub_set_float");
    setters.set_uint = (void (*)(const char *, const char *, uint32_t))dlsym(library, "sc_stub_set_uint");
    setters.set_int = (void (*)(const char *, const char *, int32_t))dlsym(library, "sc_stub_set_int");
    setters.set_text = (void (*)(const char *, const char *, const char *))dlsym(library, "sc_stub_set_text");
    if (setters.clear == NULL || setters.set_float == NULL || setters.set_uint == NULL || setters.set_int == NULL ||
        setters.set_text == NULL)
        return;
    bench_load_device_values(&setters);
}

static int load(const char *path, struct side *s) {
    void *library = dlmopen(LM_ID_NEWLM, path, RTLD_NOW);
    if (library == NULL) {
        fprintf(stderr, "ab_bench: %s\n", dlerror());
        return 0;
    }
    s->formatstring = (formatstring_fn)dlsym(library, "formatstring");
    void *(*create)(const char *, const char *, const char *, const char *) =
        (void *(*)(const char *, const char *, const char *, const char *))dlsym(library, "formatname_new");
    /* The link map's own C library holds its own environment and zone. */
    int (*set_env)(const char *, const char *, int) = (int (*)(const char *, const char *, int))dlsym(library, "setenv");
    void (*read_zone)(void) = (void (*)(void))dlsym(library, "tzset");
    if (s->formatstring == NULL || create == NULL || set_env == NULL || read_zone == NULL) {
        fprintf(stderr, "ab_bench: %s lacks the calls it needs\n", path);
        return 0;
    }
    set_env("TZ", "UTC", 1);
    read_zone();
    load_device_values(library);
    s->ctx = create("motion", "1", NULL, NULL);
    return s->ctx != NULL;
}

int main(int argc, char **argv) {
    static const char *defaults[] = {"/var/cache/recorder/#e/%Y-%m-%d/%H%M%S.%v_#s.jpg", "%Y%m%d_%H%M%S",
                                     bench_device_template};
    if (argc < 3) {
        fprintf(stderr, "usage: ab_bench LIBRARY_A LIBRARY_B [TEMPLATE...]\n");
        return 2;
    }
    /* A B B A. */
    enum { copies = 4 };
    struct side sides[copies];
    const char *paths[copies] = {argv[1], argv[2], argv[2], argv[1]};
    for (int i = 0; i < copies; ++i)
        if (!load(paths[i], &sides[i])) return 1;
    const char **templates = argc > 3 ? (const char **)argv + 3 : defaults;
    const int count = argc > 3 ? argc - 3 : (int)(sizeof defaults / sizeof defaults[0]);
    const struct timeval when = {1700000000, 250000};
    int status = 0;
    for (int t = 0; t < count; ++t) {
        const char *tmpl = templates[t];
        const size_t size = strlen(tmpl) * 4 < 256 ? 256 : strlen(tmpl) * 4;
        char *out[copies];
        int n[copies];
        for (int i = 0; i < copies; ++i) {
            out[i] = malloc(size);
            if (out[i] == NULL) return 1;
            n[i] = sides[i].formatstring(out[i], size, tmpl, sides[i].ctx, &when);
        }
        for (int i = 1; i < copies; ++i)
            if (n[i] != n[0] || strcmp(out[i], out[0]) != 0) {
                fprintf(stderr, "ab_bench: %s: A gives %d \"%s\", %s %d \"%s\"\n", tmpl, n[0], out[0],
                        i == 3 ? "A's second copy" : "B", n[i], out[i]);
                status = 1;
            }
        double best[copies] = {1e30, 1e30, 1e30, 1e30};
        volatile int sink = 0;
        enum { rounds = 400, block = 1000 };
        for (int r = 0; r < rounds; ++r)
            for (int i = 0; i < copies; ++i) {
                const double start = now_ns();
                for (int k = 0; k < block; ++k) sink += sides[i].formatstring(out[i], size, tmpl, sides[i].ctx, &when);
                const double ns = (now_ns() - start) / block;
                if (ns < best[i]) best[i] = ns;
            }
        const double a = (best[0] + best[3]) / 2, b = (best[1] + best[2]) / 2;
        printf("%-50s A %8.1f ns  B %8.1f ns  B/A %.3f  (copies: A %.3f, B %.3f)\n", tmpl, a, b, b / a,
               best[3] / best[0], best[2] / best[1]);
        for (int i = 0; i < copies; ++i) free(out[i]);
    }
    return status;
}
