/* SPDX-License-Identifier: MIT
 * SPDX-FileCopyrightText: 2026 The libformatname authors */
/*
 * In-memory stand-in for the camera's status cache client library.
 *
 * Plain C with malloc'd arrays, so that it needs nothing but the C library
 * at run time, as the camera's own client library does. Every entry point
 * takes one mutex: hosts query from several threads at once.
 *
 * Groups and, within a group, keys are kept in arrays sorted by name and
 * found by binary search. A group is made on first use, whether a value is
 * set in it or it is only queried (its query count and the kinds of the
 * requests are kept in it), and a key likewise; once a group and its keys
 * are known, a query allocates nothing, so that the library's own
 * allocations can be counted. A store that runs out of memory answers like
 * a cache that is not there.
 */
#include "statuscache.h"

#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "statuscache_control.h"

struct key {
    char *name;
    bool has_value;
    bool is_text;
    unsigned char *bytes; /* text without its NUL, or the raw bytes */
    size_t size;
    int32_t last_kind;    /* -1: not asked for since the last clear */
};

struct group {
    char *name;
    struct key *keys;     /* sorted by name */
    size_t key_count;
    size_t key_capacity;
    bool forced;
    int forced_count;
    unsigned queries;
};

static pthread_mutex_t store_lock = PTHREAD_MUTEX_INITIALIZER;
static struct group **groups; /* sorted by name */
static size_t group_count;
static size_t group_capacity;

static char *copy_name(const char *name) {
    size_t n = strlen(name) + 1;
    char *copy = malloc(n);
    if (copy != NULL) memcpy(copy, name, n);
    return copy;
}

/* The next capacity of an array that is full. */
static size_t larger(size_t capacity) { return capacity != 0 ? capacity * 2 : 8; }

static bool room_for_a_group(void) {
    if (group_count < group_capacity) return true;
    size_t more = larger(group_capacity);
    struct group **bigger = realloc(groups, more * sizeof *groups);
    if (bigger == NULL) return false;
    groups = bigger;
    group_capacity = more;
    return true;
}

static bool room_for_a_key(struct group *g) {
    if (g->key_count < g->key_capacity) return true;
    size_t more = larger(g->key_capacity);
    struct key *bigger = realloc(g->keys, more * sizeof *g->keys);
    if (bigger == NULL) return false;
    g->keys = bigger;
    g->key_capacity = more;
    return true;
}

/* strcmp's order, a byte at a time. The C library's strcmp takes another
 * path when a name lies near the end of a page, so its cost would follow
 * where the caller's names happen to lie; a lookup here costs the same
 * wherever they are, and the library's instruction counts measured over
 * this stand-in do not move with the library's layout. */
static int compare_names(const char *a, const char *b) {
    const unsigned char *x = (const unsigned char *)a, *y = (const unsigned char *)b;
    while (*x != '\0' && *x == *y) {
        ++x;
        ++y;
    }
    return (int)*x - (int)*y;
}

/* The index of the first group whose name is not below `name`. */
static size_t group_position(const char *name, bool *found) {
    size_t low = 0, high = group_count;
    while (low < high) {
        size_t mid = low + (high - low) / 2;
        int order = compare_names(groups[mid]->name, name);
        if (order == 0) {
            *found = true;
            return mid;
        }
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    *found = false;
    return low;
}

/* The group of that name; made when absent and `make` is set. Null when it
 * is absent and not made. */
static struct group *find_group(const char *name, bool make) {
    bool found;
    size_t at = group_position(name, &found);
    if (found) return groups[at];
    if (!make) return NULL;
    if (!room_for_a_group()) return NULL;
    struct group *g = calloc(1, sizeof *g);
    if (g == NULL) return NULL;
    g->name = copy_name(name);
    if (g->name == NULL) {
        free(g);
        return NULL;
    }
    memmove(groups + at + 1, groups + at, (group_count - at) * sizeof *groups);
    groups[at] = g;
    ++group_count;
    return g;
}

static size_t key_position(const struct group *g, const char *name, bool *found) {
    size_t low = 0, high = g->key_count;
    while (low < high) {
        size_t mid = low + (high - low) / 2;
        int order = compare_names(g->keys[mid].name, name);
        if (order == 0) {
            *found = true;
            return mid;
        }
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    *found = false;
    return low;
}

static struct key *find_key(struct group *g, const char *name, bool make) {
    bool found;
    size_t at = key_position(g, name, &found);
    if (found) return &g->keys[at];
    if (!make) return NULL;
    if (!room_for_a_key(g)) return NULL;
    char *copy = copy_name(name);
    if (copy == NULL) return NULL;
    memmove(g->keys + at + 1, g->keys + at, (g->key_count - at) * sizeof *g->keys);
    struct key *k = &g->keys[at];
    memset(k, 0, sizeof *k);
    k->name = copy;
    k->last_kind = -1;
    ++g->key_count;
    return k;
}

static void set(const char *g, const char *k, bool is_text, const void *bytes, size_t size) {
    if (g == NULL || k == NULL) return;
    /* One byte more, so that an empty value still has storage. */
    unsigned char *copy = malloc(size + 1);
    if (copy == NULL) return;
    if (size != 0) memcpy(copy, bytes, size);
    pthread_mutex_lock(&store_lock);
    struct group *grp = find_group(g, true);
    struct key *key = grp != NULL ? find_key(grp, k, true) : NULL;
    if (key != NULL) {
        free(key->bytes);
        key->bytes = copy;
        key->size = size;
        key->is_text = is_text;
        key->has_value = true;
        copy = NULL;
    }
    pthread_mutex_unlock(&store_lock);
    free(copy);
}

/* Writes one value into a request's destination within its size: a text
 * always ends with a NUL inside the destination, other values are cut to
 * it. */
static bool write_value(const struct key *k, const sc_item *item) {
    if (item->destination == NULL || item->size == 0) return false;
    unsigned char *dst = item->destination;
    if (k->is_text) {
        size_t n = k->size < item->size - 1 ? k->size : (size_t)(item->size - 1);
        memcpy(dst, k->bytes, n);
        dst[n] = '\0';
    } else {
        size_t n = k->size < item->size ? k->size : (size_t)item->size;
        memcpy(dst, k->bytes, n);
    }
    return true;
}

static void forget_everything(void) {
    for (size_t i = 0; i < group_count; ++i) {
        struct group *g = groups[i];
        for (size_t j = 0; j < g->key_count; ++j) {
            free(g->keys[j].name);
            free(g->keys[j].bytes);
        }
        free(g->keys);
        free(g->name);
        free(g);
    }
    free(groups);
    groups = NULL;
    group_count = 0;
    group_capacity = 0;
}

/* ---- The text file loader ------------------------------------------------ */

static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/* Cuts white space off both ends, in place. */
static char *trim(char *s) {
    while (is_blank(*s)) ++s;
    size_t n = strlen(s);
    while (n > 0 && is_blank(s[n - 1])) --n;
    s[n] = '\0';
    return s;
}

/* "\xNN" escapes, so that a file can name the one-byte area keys. "\x00"
 * stays as written: a key cannot hold a NUL. The result is never longer
 * than `s`; `out` has room for it. */
static void unescape(const char *s, char *out) {
    size_t size = strlen(s);
    size_t o = 0;
    for (size_t i = 0; i < size; ++i) {
        if (s[i] == '\\' && i + 3 < size && s[i + 1] == 'x') {
            char hex[3] = {s[i + 2], s[i + 3], 0};
            char *end = NULL;
            long b = strtol(hex, &end, 16);
            if (end == hex + 2 && b != 0) {
                out[o++] = (char)b;
                i += 3;
                continue;
            }
        }
        out[o++] = s[i];
    }
    out[o] = '\0';
}

/* Whole-text numbers only: "12x", "" and values out of range are bad
 * lines. */
static bool parse_long(const char *text, long low, long high, long *out) {
    if (*text == '\0') return false;
    errno = 0;
    char *end = NULL;
    long v = strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *out = v;
    return true;
}

static bool parse_ulong(const char *text, unsigned long *out) {
    if (*text == '\0' || *text == '-') return false;
    errno = 0;
    char *end = NULL;
    unsigned long v = strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || v > UINT32_MAX) return false;
    *out = v;
    return true;
}

static bool parse_float(const char *text, float *out) {
    if (*text == '\0') return false;
    char *end = NULL;
    float v = strtof(text, &end);
    if (*end != '\0') return false;
    *out = v;
    return true;
}

enum { line_size = 4096 };

/* One "KEY = type:value" line of group g, trimmed and writable; false for a
 * bad line. */
static bool load_line(const char *g, char *l) {
    char *eq = strchr(l, '=');
    if (eq == NULL) return false;
    char *colon = strchr(eq, ':');
    if (colon == NULL) return false;
    *eq = '\0';
    *colon = '\0';
    char key[line_size];
    unescape(trim(l), key);
    const char *type = trim(eq + 1);
    char *text = trim(colon + 1);
    if (key[0] == '\0') return false;
    if (strcmp(type, "text") == 0) {
        sc_stub_set_text(g, key, text);
    } else if (strcmp(type, "int") == 0) {
        long v;
        if (!parse_long(text, INT32_MIN, INT32_MAX, &v)) return false;
        sc_stub_set_int(g, key, (int32_t)v);
    } else if (strcmp(type, "uint") == 0) {
        unsigned long v;
        if (!parse_ulong(text, &v)) return false;
        sc_stub_set_uint(g, key, (uint32_t)v);
    } else if (strcmp(type, "float") == 0) {
        float v;
        if (!parse_float(text, &v)) return false;
        sc_stub_set_float(g, key, v);
    } else if (strcmp(type, "pair") == 0) {
        char *comma = strchr(text, ',');
        if (comma == NULL) return false;
        *comma = '\0';
        long a, b;
        if (!parse_long(trim(text), INT32_MIN, INT32_MAX, &a) ||
            !parse_long(trim(comma + 1), INT32_MIN, INT32_MAX, &b))
            return false;
        int32_t pair[2] = {(int32_t)a, (int32_t)b};
        sc_stub_set_bytes(g, key, pair, sizeof pair);
    } else {
        return false;
    }
    return true;
}

static int load(FILE *f) {
    char current[line_size] = "";
    int loaded = 0;
    char buf[line_size];
    bool overlong = false;
    while (fgets(buf, sizeof buf, f) != NULL) {
        size_t n = strlen(buf);
        bool complete = n > 0 && buf[n - 1] == '\n';
        /* A line longer than the buffer is dropped whole rather than read
         * as several lines. */
        if (!complete && !feof(f)) {
            overlong = true;
            continue;
        }
        if (overlong) {
            overlong = false;
            continue;
        }
        char *l = trim(buf);
        size_t length = strlen(l);
        if (length == 0 || l[0] == '#') continue;
        if (l[0] == '[' && l[length - 1] == ']') {
            l[length - 1] = '\0';
            unescape(l + 1, current);
            continue;
        }
        if (current[0] != '\0' && load_line(current, l)) ++loaded;
    }
    return loaded;
}

/* ---- The client call and the controls ------------------------------------ */

int sc_get_group(const char *group_name, sc_item **items, int flags) {
    (void)flags;
    if (group_name == NULL || items == NULL) return -1;
    int result = -1;
    pthread_mutex_lock(&store_lock);
    struct group *g = find_group(group_name, true);
    if (g != NULL) {
        ++g->queries;
        int written = 0;
        for (sc_item **it = items; *it != NULL; ++it) {
            if ((*it)->key == NULL) continue;
            struct key *k = find_key(g, (*it)->key, true);
            if (k == NULL) {
                written = -1;
                break;
            }
            k->last_kind = (*it)->kind;
            if (k->has_value && write_value(k, *it)) ++written;
        }
        if (written >= 0 && g->forced) written = g->forced_count;
        result = written;
    }
    pthread_mutex_unlock(&store_lock);
    return result;
}

void sc_stub_clear(void) {
    pthread_mutex_lock(&store_lock);
    forget_everything();
    pthread_mutex_unlock(&store_lock);
}

void sc_stub_set_text(const char *g, const char *k, const char *text) {
    if (text == NULL) text = "";
    set(g, k, true, text, strlen(text));
}
void sc_stub_set_int(const char *g, const char *k, int32_t v) { set(g, k, false, &v, sizeof v); }
void sc_stub_set_uint(const char *g, const char *k, uint32_t v) { set(g, k, false, &v, sizeof v); }
void sc_stub_set_float(const char *g, const char *k, float v) { set(g, k, false, &v, sizeof v); }
void sc_stub_set_bytes(const char *g, const char *k, const void *bytes, size_t size) {
    if (bytes == NULL && size != 0) return;
    set(g, k, false, bytes, size);
}

void sc_stub_remove(const char *g, const char *k) {
    if (g == NULL || k == NULL) return;
    pthread_mutex_lock(&store_lock);
    struct group *grp = find_group(g, false);
    struct key *key = grp != NULL ? find_key(grp, k, false) : NULL;
    if (key != NULL) {
        free(key->bytes);
        key->bytes = NULL;
        key->size = 0;
        key->has_value = false;
    }
    pthread_mutex_unlock(&store_lock);
}

void sc_stub_force_count(const char *g, int count) {
    if (g == NULL) return;
    pthread_mutex_lock(&store_lock);
    struct group *grp = find_group(g, true);
    if (grp != NULL) {
        grp->forced = true;
        grp->forced_count = count;
    }
    pthread_mutex_unlock(&store_lock);
}

void sc_stub_unforce(const char *g) {
    if (g == NULL) return;
    pthread_mutex_lock(&store_lock);
    struct group *grp = find_group(g, false);
    if (grp != NULL) grp->forced = false;
    pthread_mutex_unlock(&store_lock);
}

unsigned sc_stub_queries(const char *g) {
    if (g == NULL) return 0;
    pthread_mutex_lock(&store_lock);
    struct group *grp = find_group(g, false);
    unsigned n = grp != NULL ? grp->queries : 0;
    pthread_mutex_unlock(&store_lock);
    return n;
}

int32_t sc_stub_last_kind(const char *g, const char *k) {
    if (g == NULL || k == NULL) return -1;
    pthread_mutex_lock(&store_lock);
    struct group *grp = find_group(g, false);
    struct key *key = grp != NULL ? find_key(grp, k, false) : NULL;
    int32_t kind = key != NULL ? key->last_kind : -1;
    pthread_mutex_unlock(&store_lock);
    return kind;
}

int sc_stub_load_file(const char *path) {
    FILE *f = path != NULL ? fopen(path, "re") : NULL;
    if (f == NULL) return -1;
    int loaded = load(f);
    fclose(f);
    return loaded;
}
