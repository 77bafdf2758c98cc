/* SPDX-License-Identifier: MIT
 * SPDX-FileCopyrightText: 2026 The libformatname authors */
/*
 * A camera program with a global `ignored` of its own, as programs often
 * have. It runs the library's calls that store results into the library's
 * `ignored` (reading, rewriting and syncing a sequence file) and prints its
 * own variable, which must still hold 42.
 *
 * Usage: ignored_host SEQUENCE_FILE
 */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>

#include <formatname.h>

int ignored = 42;

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    if (setenv("EVENTNAME", "door", 1) != 0 || setenv("SEQNUM_FILE", argv[1], 1) != 0) return 2;
    for (int run = 0; run < 3; ++run) {
        formatname_context *ctx = formatname_init();
        if (ctx == NULL) return 3;
        uint32_t claimed = 0;
        if (!formatname_claim_sequence_number(ctx, &claimed)) return 4;
        formatname_nextstring(ctx);
        if (!formatname_exit_checked(ctx)) return 5;
    }
    printf("%d\n", ignored);
    return 0;
}
