/* SPDX-License-Identifier: MIT
 * SPDX-FileCopyrightText: 2026 The libformatname authors */
/* A camera program that expands a template with status cache modifiers
 * on four threads at once, through the installed library. It prints the
 * expansion, the library's log lines, the status cache client libraries
 * mapped into the process, and, where it links or defines a client that
 * counts its queries (camera_statuscache.c, with CLIENT_COUNTS_QUERIES
 * defined), how many that copy answered.
 *
 * Usage: host TEMPLATE */
#define _POSIX_C_SOURCE 200809L
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <formatname.h>

#if defined(CLIENT_COUNTS_QUERIES)
unsigned camera_statuscache_queries(void);
#endif

static const char *template_text;
static char results[4][256];
static pthread_mutex_t log_lock = PTHREAD_MUTEX_INITIALIZER;

static void on_log(int priority, const char *message, void *data) {
    (void)data;
    pthread_mutex_lock(&log_lock);
    printf("log %d: %s\n", priority, message);
    pthread_mutex_unlock(&log_lock);
}

static void *expand(void *slot) {
    char *out = slot;
    formatname_context *ctx = formatname_new("motion", "1", NULL, NULL);
    int i;
    if (ctx == NULL) return NULL;
    for (i = 0; i < 20; ++i) formatstring(out, 256, template_text, ctx, NULL);
    formatname_free(ctx);
    return NULL;
}

int main(int argc, char **argv) {
    pthread_t threads[4];
    char line[1024], last[1024] = "";
    FILE *maps;
    int i;

    if (argc != 2) return 2;
    template_text = argv[1];
    formatname_set_log_function(on_log, NULL);
    for (i = 0; i < 4; ++i)
        if (pthread_create(&threads[i], NULL, expand, results[i]) != 0) return 1;
    for (i = 0; i < 4; ++i) pthread_join(threads[i], NULL);
    for (i = 1; i < 4; ++i)
        if (strcmp(results[i], results[0]) != 0) {
            fprintf(stderr, "host: threads gave '%s' and '%s'\n", results[0], results[i]);
            return 1;
        }
    printf("expanded: %s\n", results[0]);
    maps = fopen("/proc/self/maps", "r");
    if (maps == NULL) return 1;
    while (fgets(line, sizeof line, maps) != NULL) {
        const char *path = strchr(line, '/');
        /* A library is mapped in a few consecutive parts: named once. */
        if (path != NULL && strstr(path, "libstatuscache") != NULL && strcmp(path, last) != 0) {
            printf("mapped: %s", path);
            snprintf(last, sizeof last, "%s", path);
        }
    }
    fclose(maps);
#if defined(CLIENT_COUNTS_QUERIES)
    printf("queries: %u\n", camera_statuscache_queries());
#endif
    return 0;
}
