// Every expansion call allocates exactly one scratch buffer, whatever the
// template holds (dynamic text aside, whose nested call has its own).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "counting_malloc.h"
#include "formatname.h"

namespace {

TEST(Allocations, OnePerExpansionCall) {
    setenv("TZ", "UTC", 1);
    formatname_context *ctx = static_cast<formatname_context *>(std::calloc(1, sizeof *ctx));
    ctx->event_name = strdup("motion");
    ctx->trigger = strdup("M1/");
    ctx->sequence_number = 42;
    ctx->video_source = 1;
    const char *templates[] = {
        "",
        "plain text only",
        "/var/cache/recorder/#e/%Y-%m-%d/%H%M%S.%v_#s.jpg",
        "%t %f %v ## #q #e#t#w#u#N#f #s#S#v#V#c#r#R#b#B",
        // Overflow stops and a formatted text too long for the buffer.
        "a very long template that does not fit into the small destination",
        "%A%A%A%A%A%A%A%A%A%A",
    };
    struct timeval when = {1700000000, 250000};
    char dst[48];
    // The first call reads the time zone, which allocates once for the
    // process; only the steady state is counted.
    formatstring(dst, sizeof dst, "%Y", ctx, &when);
    for (const char *tmpl : templates) {
        const struct timeval *times[] = {&when, nullptr};
        for (const struct timeval *t : times) {
            fnt::heap::start();
            formatstring(dst, sizeof dst, tmpl, ctx, t);
            EXPECT_EQ(fnt::heap::stop(), 1u) << tmpl;
            fnt::heap::start();
            formatstring_full(dst, sizeof dst, tmpl, ctx, t, "s");
            EXPECT_EQ(fnt::heap::stop(), 1u) << tmpl;
        }
        fnt::heap::start();
        formatname(dst, sizeof dst, tmpl, ctx, "dir/1700000000:250000");
        EXPECT_EQ(fnt::heap::stop(), 1u) << tmpl;
    }
    std::free(ctx->event_name);
    std::free(ctx->trigger);
    std::free(ctx);
}

}  // namespace
