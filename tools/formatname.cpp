// Placeholder until the tool is built.
#include <cstdio>
#include "formatname.h"
int main(int argc, char **argv) {
    formatname_context *ctx = formatname_init();
    char out[1024];
    for (int i = 1; i < argc; ++i) {
        struct timeval now;
        gettimeofday(&now, nullptr);
        formatstring(out, sizeof out, argv[i], ctx, &now);
        std::puts(out);
    }
    formatname_exit(ctx);
}
