/* A program built against an installed libformatname, as a camera program
 * outside this tree is: it finds the header and the library through
 * pkg-config or the CMake package, and expands a template. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <formatname.h>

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
    puts(out);
    return 0;
}
