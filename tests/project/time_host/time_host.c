/* SPDX-License-Identifier: MIT
 * SPDX-FileCopyrightText: 2026 The libformatname authors */
/* A camera program built against the library with its own width of
 * struct timeval: with the C library's default time_t, or with
 * _TIME_BITS=64. Either way its calls must reach the library's form for
 * that width and give the same names.
 *
 * Usage: time_host WIDE
 *   WIDE: 1 when the library itself was built with a 64-bit time_t, which
 *   can name a time after 2038; 0 when such a time fails as a failed local
 *   time conversion does (0, dst untouched). */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <formatname.h>

static int failures = 0;

static void expect(const char *what, int n, const char *got, int want_n, const char *want) {
    if (n != want_n || strcmp(got, want) != 0) {
        fprintf(stderr, "time_host (timeval of %u bytes): %s gave %d '%s', not %d '%s'\n",
                (unsigned)sizeof(struct timeval), what, n, got, want_n, want);
        ++failures;
    }
}

int main(int argc, char **argv) {
    const int wide = argc > 1 && strcmp(argv[1], "1") == 0;
    const char *tmpl = "%Y-%m-%d %H:%M:%S.%v";
    char out[64];
    struct timeval when;
    int n;

    setenv("TZ", "UTC", 1);
    when.tv_sec = 1700000000;
    when.tv_usec = 250000;
    n = formatstring(out, sizeof out, tmpl, NULL, &when);
    expect("formatstring", n, out, 23, "2023-11-14 22:13:20.250");
    n = formatstring_full(out, sizeof out, tmpl, NULL, &when, NULL);
    expect("formatstring_full", n, out, 23, "2023-11-14 22:13:20.250");
    when.tv_sec = -1;
    n = formatstring(out, sizeof out, tmpl, NULL, &when);
    expect("formatstring before 1970", n, out, 1, " ");

    if (sizeof(time_t) >= 8) {
        /* Only a 64-bit time_t of the program holds a time after 2038. */
        when.tv_sec = (time_t)4102444800LL;
        when.tv_usec = 990000;
        strcpy(out, "untouched");
        n = formatstring(out, sizeof out, tmpl, NULL, &when);
        if (wide)
            expect("formatstring after 2038", n, out, 23, "2100-01-01 00:00:00.990");
        else
            expect("formatstring after 2038", n, out, 0, "untouched");
    }
    {
        /* Every program, on every build, can pass a 64-bit time by the
         * explicit forms, as a binding that knows nothing of time_t does. */
        const struct formatname_timeval64 now = {1700000000, 250000};
        const struct formatname_timeval64 later = {4102444800LL, 990000};
        const struct formatname_timeval64 before = {-1, 0};
        n = formatstring_time64(out, sizeof out, tmpl, NULL, &now);
        expect("formatstring_time64", n, out, 23, "2023-11-14 22:13:20.250");
        n = formatstring_full_time64(out, sizeof out, "#s %Y", NULL, &now, "s");
        expect("formatstring_full_time64 with a keep list", n, out, 7, "#s 2023");
        n = formatstring_time64(out, sizeof out, tmpl, NULL, &before);
        expect("formatstring_time64 before 1970", n, out, 1, " ");
        n = formatstring_time64(out, sizeof out, "no time", NULL, NULL);
        expect("formatstring_time64 without a time", n, out, 7, "no time");
        strcpy(out, "untouched");
        n = formatstring_time64(out, sizeof out, tmpl, NULL, &later);
        if (wide)
            expect("formatstring_time64 after 2038", n, out, 23, "2100-01-01 00:00:00.990");
        else
            expect("formatstring_time64 after 2038", n, out, 0, "untouched");
    }
    if (failures == 0) printf("ok: timeval of %u bytes\n", (unsigned)sizeof(struct timeval));
    return failures == 0 ? 0 : 1;
}
