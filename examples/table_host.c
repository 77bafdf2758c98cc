/* SPDX-License-Identifier: MIT
 * SPDX-FileCopyrightText: 2026 The libformatname authors */
/*
 * A host that changes the exported table of modifiers and relies on
 * formatname_get_modifiers() honouring it. The table lives in the shared
 * library but a program that names it may hold its own copy of it (a copy
 * relocation); the library must read the table through the exported symbol
 * so that both see one table.
 */
#include <stdbool.h>
#include <stdio.h>
#include <string.h>

#include "formatname.h"

#define ROW_B 45 /* "#b": not listed until a host lists it */

static int failures;

static void fail(const char *what) {
    fprintf(stderr, "FAIL %s\n", what);
    ++failures;
}

/* Rows of a list up to its end row; -1 when there is no end row within the
 * room the library promises. */
static int list_length(const formatname_modifier *list) {
    int n;
    for (n = 0; n <= FORMATNAME_MODIFIER_COUNT; ++n)
        if (!list[n].listed) return n;
    return -1;
}

/* Index of the table row whose text the list row points to, or -1. */
static int table_row_of(const char *text) {
    int i;
    for (i = 0; i < FORMATNAME_MODIFIER_COUNT; ++i)
        if (formatname_modifiers[i].text == text) return i;
    return -1;
}

/* Every row of the list is a listed table row, in table order, with its
 * fields as the table has them. Returns whether table row `row` is in it. */
static bool check_list(const char *when, int row) {
    formatname_modifier *list = formatname_get_modifiers();
    bool found = false;
    int n, i, last = -1;
    char what[160];

    if (list == NULL) {
        snprintf(what, sizeof what, "%s: formatname_get_modifiers returned null", when);
        fail(what);
        return false;
    }
    n = list_length(list);
    if (n < 0) {
        snprintf(what, sizeof what, "%s: the list has no end row", when);
        fail(what);
        formatname_release_modifiers(list);
        return false;
    }
    for (i = 0; i < n; ++i) {
        int t = table_row_of(list[i].text);
        if (t <= last) {
            snprintf(what, sizeof what, "%s: list row %d is no table text in table order", when, i);
            fail(what);
            break;
        }
        if (!formatname_modifiers[t].listed || list[i].marked != formatname_modifiers[t].marked ||
            list[i].group != formatname_modifiers[t].group) {
            snprintf(what, sizeof what, "%s: list row %d (%s) differs from table row %d", when, i,
                     list[i].text, t);
            fail(what);
        }
        if (t == row) found = true;
        last = t;
    }
    formatname_release_modifiers(list);
    return found;
}

int main(void) {
    bool saved[FORMATNAME_MODIFIER_COUNT];
    bool any_text = false;
    formatname_modifier *list;
    int i;

    if (sizeof formatname_modifiers / sizeof formatname_modifiers[0] != FORMATNAME_MODIFIER_COUNT)
        fail("the table does not have FORMATNAME_MODIFIER_COUNT rows");
    formatname_release_modifiers(NULL);

    for (i = 0; i < FORMATNAME_MODIFIER_COUNT; ++i)
        if (formatname_modifiers[i].text != NULL) any_text = true;
    if (!any_text) {
        /* A library without its catalogue: nothing more to check than that
         * an empty table gives an empty list, when it gives one at all. */
        list = formatname_get_modifiers();
        if (list != NULL && list_length(list) != 0) fail("an empty table gave a non-empty list");
        formatname_release_modifiers(list);
        puts("table_host: the library has no catalogue; only the table's size was checked");
        return failures == 0 ? 0 : 1;
    }

    if (formatname_modifiers[ROW_B].text == NULL || strcmp(formatname_modifiers[ROW_B].text, "#b") != 0) {
        fail("row 45 is not \"#b\"");
        return 1;
    }
    for (i = 0; i < FORMATNAME_MODIFIER_COUNT; ++i) saved[i] = formatname_modifiers[i].listed;

    /* As shipped "#b" is not offered; "#e" always is. */
    if (check_list("as shipped", ROW_B)) fail("as shipped: \"#b\" is offered");
    if (!check_list("as shipped", 60)) fail("as shipped: row 60 (\"#e\") is not offered");

    /* A host that lists "#b" sees it offered: the library read the
     * host's table. */
    formatname_modifiers[ROW_B].listed = true;
    if (!check_list("#b listed", ROW_B)) fail("listing row 45 in the host did not offer \"#b\"");

    /* And a host that lists nothing gets just the end row. */
    for (i = 0; i < FORMATNAME_MODIFIER_COUNT; ++i) formatname_modifiers[i].listed = false;
    list = formatname_get_modifiers();
    if (list == NULL || list_length(list) != 0) fail("with no row listed the list is not just its end row");
    formatname_release_modifiers(list);

    for (i = 0; i < FORMATNAME_MODIFIER_COUNT; ++i) formatname_modifiers[i].listed = saved[i];
    if (check_list("restored", ROW_B)) fail("restored: \"#b\" is still offered");

    if (failures == 0) puts("table_host: the library honours the host's table");
    return failures == 0 ? 0 : 1;
}
