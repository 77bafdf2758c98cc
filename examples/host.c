/* SPDX-License-Identifier: MIT
 * SPDX-FileCopyrightText: 2026 The libformatname authors */
/*
 * A camera program's use of libformatname, in plain C against the shared
 * library: one context per event, a name for each file, the number advanced
 * between files, and the context ended at the end.
 *
 * It also checks what only a separate C program can: that the record's
 * layout seen from C is the library's (the host-set values come out right),
 * and that texts handed to the context are released by it.
 */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>

#include "formatname.h"

static int failures;

static void expect_text(const char *what, int got_n, const char *got, int want_n, const char *want) {
    if (got_n != want_n || strcmp(got, want) != 0) {
        fprintf(stderr, "FAIL %s: got %d \"%s\", want %d \"%s\"\n", what, got_n, got, want_n, want);
        ++failures;
    }
}

static void expect_true(const char *what, int ok) {
    if (!ok) {
        fprintf(stderr, "FAIL %s\n", what);
        ++failures;
    }
}

struct expansion_case {
    const char *tmpl;
    const char *keep;
    int timed; /* 1: at `moment`, 0: no time formatting */
    int result;
    const char *text;
};

int main(void) {
    const struct timeval moment = {1700000000, 250000}; /* Tue 2023-11-14 22:13:20.25 UTC */
    char out[128];
    char *note;
    formatname_context *ctx;
    size_t i;
    int n;

    setenv("TZ", "UTC", 1);

    ctx = formatname_new("motion", "2", NULL, NULL);
    if (ctx == NULL) {
        fprintf(stderr, "FAIL formatname_new returned null\n");
        return 1;
    }
    expect_true("new: event name", ctx->event_name != NULL && strcmp(ctx->event_name, "motion") == 0);
    expect_true("new: video source", ctx->video_source == 2);
    expect_true("new: first number", formatname_get_sequence_number(ctx) == 1);
    expect_true("new: keyed sequence file", ctx->keyed_seq_file);
    expect_true("new: no sequence file", ctx->seq_file_path == NULL);

    /* The fields a host sets itself. */
    ctx->c_value = 75;
    ctx->r_value = 7.5;
    ctx->b_value = 1572864;
    /* A text handed to the context belongs to it from now on. */
    note = malloc(16);
    if (note == NULL) return 1;
    strcpy(note, "front door");
    ctx->user_string = note;

    {
        const struct expansion_case cases[] = {
            {"x#e-#S", NULL, 0, 18, "xmotion-0000000001"},
            {"[#c][#r][#R][#b][#B]", NULL, 0, 31, "[ 75][ 7.50][ 8][  1536][ 1.50]"},
            {"#v #V #u", NULL, 0, 15, "2 02 front door"},
            {"/rec/%Y%m%d/%H%M%S.%v_#e_#s.jpg", NULL, 1, 41, "/rec/20231114/221320.250_motion_00001.jpg"},
            {"%Y-#e", NULL, 0, 9, "%Y-motion"},
            {"#s-#e", "s", 0, 9, "#s-motion"},
            {"##x #q 100%%", NULL, 1, 10, "#x #q 100%"},
        };
        for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
            n = formatstring_full(out, sizeof out, cases[i].tmpl, ctx, cases[i].timed ? &moment : NULL,
                                  cases[i].keep);
            expect_text(cases[i].tmpl, n, out, cases[i].result, cases[i].text);
        }
    }

    /* One name per file, the number advanced in between. */
    {
        const char *const want[] = {"motion_00001.jpg", "motion_00002.jpg", "motion_00003.jpg",
                                    "motion_00001.jpg"};
        formatname_set_max_sequence_number(ctx, 3);
        for (i = 0; i < sizeof want / sizeof want[0]; ++i) {
            n = formatstring(out, sizeof out, "#e_#s.jpg", ctx, &moment);
            expect_text("successive files", n, out, 16, want[i]);
            formatname_nextstring(ctx);
        }
        formatname_set_sequence_number(ctx, 7);
        expect_true("number above the maximum", formatname_get_sequence_number(ctx) == 1);
        formatname_set_max_sequence_number(ctx, 0);
    }

    /* The time of a file from its name; #f borrows the name. */
    {
        const char *file = "/var/cache/recorder/1700000000:250000";
        n = formatname(out, sizeof out, "%H%M%S.%v #f", ctx, file);
        expect_text("formatname", n, out, 48, "221320.250 /var/cache/recorder/1700000000:250000");
        expect_true("formatname borrows the name", ctx->file_name == file);
        n = formatname(out, sizeof out, "%Y", ctx, "image.jpg");
        expect_text("file name without a time", n, out, 1, " ");
    }

    /* A name that does not fit gives 0 and the text as far as it got. */
    {
        char small[8];
        n = formatstring(small, sizeof small, "abcdefghij", ctx, &moment);
        expect_text("does not fit", n, small, 0, "abcdef");
    }

    formatname_free(ctx); /* releases note too */

    /* A context from the environment. */
    setenv("FORMATNAME_EVENTNAME", "door", 1);
    setenv("FORMATNAME_VIDEOSOURCE", "4", 1);
    ctx = formatname_init();
    expect_true("formatname_init", ctx != NULL);
    if (ctx != NULL) {
        n = formatstring(out, sizeof out, "#e#V", ctx, NULL);
        expect_text("context from the environment", n, out, 6, "door04");
        formatname_exit(ctx); /* no sequence file: nothing written */
    }

    /* What the header promises for bad arguments. */
    expect_true("null dst", formatstring(NULL, 10, "abc", NULL, NULL) == 0);
    strcpy(out, "unchanged");
    expect_true("size 0", formatstring(out, 0, "abc", NULL, NULL) == 0 && strcmp(out, "unchanged") == 0);
    n = formatstring(out, sizeof out, NULL, NULL, NULL);
    expect_text("null template", n, out, 0, "");
    n = formatstring(out, sizeof out, "x#e", NULL, NULL);
    expect_text("null context with a modifier", n, out, 0, "");
    n = formatstring(out, sizeof out, "no modifier %Y", NULL, &moment);
    expect_text("null context without a modifier", n, out, 16, "no modifier 2023");
    formatname_free(NULL);
    formatname_nextstring(NULL);
    formatname_set_sequence_number(NULL, 3);
    formatname_set_max_sequence_number(NULL, 3);
    expect_true("null context number", formatname_get_sequence_number(NULL) == 0);
    formatname_release_modifiers(NULL);

    if (failures == 0) puts("host: all checks passed");
    return failures == 0 ? 0 : 1;
}
