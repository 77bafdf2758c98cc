// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The modifiers that print fields of the context: texts whole or not at
// all, numbers in fixed widths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "context.h"
#include "expand.h"
#include "formatname.h"

namespace {

// A context without sequence files, owned by the test.
struct context {
    // Members are initialized in the order of their declaration, so owner has to stand before ctx,
    // which only borrows the pointer from it.
    fnt::context_ptr owner = fnt::bare_context();
    formatname_context *ctx = owner.get();
};

// Runs one expansion for a buffer of the given size and returns its text; the result number goes
// to n when the caller asks for it. The default size of 64 leaves ample room, so only tests that
// pass a size of their own meet the limit.
std::string expand(formatname_context *ctx, const char *tmpl, size_t size = 64, int *n = nullptr) {
    fnt::expanded e = fnt::expand(tmpl, ctx, size);
    if (n) *n = e.result;
    return e.text;
}

TEST(ContextFields, Texts) {
    context c;
    // Every text is still null here, so each modifier prints nothing and only the plain "x" and
    // "y" remain.
    EXPECT_EQ(expand(c.ctx, "x#e#t#w#u#N#fy"), "xy");
    c.ctx->event_name = strdup("motion");
    c.ctx->trigger = strdup("M1/");
    c.ctx->motion_window = strdup("door");
    // An empty text prints like a null one: below, nothing stands between the two bars.
    c.ctx->user_string = strdup("");
    c.ctx->action_start_time = strdup("2023-11-14T22:13:20");
    c.ctx->file_name = "dir/1700000000:0";
    EXPECT_EQ(expand(c.ctx, "#e|#t|#w|#u|#N|#f"), "motion|M1/|door||2023-11-14T22:13:20|dir/1700000000:0");
}

TEST(ContextFields, ATextIsNeverCut) {
    context c;
    c.ctx->event_name = strdup("motion");
    int n = -1;
    // "ab" + "motion" needs 8 < size - 1.
    EXPECT_EQ(expand(c.ctx, "ab#ecd", 9, &n), "ab");
    // The text before the modifier is kept, yet the result is 0, and "cd" is missing because
    // expansion stopped at the text that did not fit.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(expand(c.ctx, "ab#e", 10, &n), "abmotion");
    EXPECT_EQ(n, 8);
}

struct number_case {
    const char *tmpl;
    uint32_t seq;
    uint32_t c;
    double r;
    uint64_t b;
    uint32_t source;
    const char *text;
};

TEST(ContextFields, NumbersInFixedWidths) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Rows that overflow show which end is kept: "#s" keeps the last five digits (123456 gives
    // 23456), while "#c" keeps the first three characters (1234 gives 123). The "#R" rows agree
    // with adding 0.5 and truncating: 29.97 gives 30, but -2.7 becomes -2.2 and prints -2. The
    // huge 1e300 shows the first three digits of 2147483647.
    const number_case cases[] = {
        {"#s", 7, 0, 0, 0, 0, "00007"},
        {"#s", 123456, 0, 0, 0, 0, "23456"},
        {"#s", 100000, 0, 0, 0, 0, "00000"},
        {"#s", 4294967295u, 0, 0, 0, 0, "67295"},
        {"#S", 7, 0, 0, 0, 0, "0000000007"},
        {"#S", 4294967295u, 0, 0, 0, 0, "4294967295"},
        {"#S", 0, 0, 0, 0, 0, "0000000000"},
        {"[#c]", 1, 0, 0, 0, 0, "[  0]"},
        {"[#c]", 1, 75, 0, 0, 0, "[ 75]"},
        {"[#c]", 1, 1234, 0, 0, 0, "[123]"},
        {"[#r]", 1, 0, 0, 0, 0, "[ 0.00]"},
        {"[#r]", 1, 0, 25, 0, 0, "[25.00]"},
        {"[#r]", 1, 0, 7.5, 0, 0, "[ 7.50]"},
        {"[#r]", 1, 0, 100, 0, 0, "[100.0]"},
        {"[#R]", 1, 0, 0, 0, 0, "[ 0]"},
        {"[#R]", 1, 0, 29.97, 0, 0, "[30]"},
        {"[#R]", 1, 0, 7.4, 0, 0, "[ 7]"},
        {"[#R]", 1, 0, 99.4, 0, 0, "[99]"},
        {"[#R]", 1, 0, 99.5, 0, 0, "[100]"},
        {"[#R]", 1, 0, 1234, 0, 0, "[123]"},
        {"[#R]", 1, 0, -2.7, 0, 0, "[-2]"},
        {"[#R]", 1, 0, -250, 0, 0, "[-2]"},
        {"[#R]", 1, 0, nan, 0, 0, "[ 0]"},
        {"[#R]", 1, 0, 1e300, 0, 0, "[214]"},
        {"[#R]", 1, 0, -1e300, 0, 0, "[-2]"},
        {"[#b]", 1, 0, 0, 0, 0, "[     0]"},
        {"[#b]", 1, 0, 0, 1048576, 0, "[  1024]"},
        {"[#b]", 1, 0, 0, UINT64_MAX, 0, "[180143]"},
        {"[#B]", 1, 0, 0, 0, 0, "[ 0.00]"},
        {"[#B]", 1, 0, 0, 1048576, 0, "[ 1.00]"},
        {"[#B]", 1, 0, 0, 1572864, 0, "[ 1.50]"},
        {"[#v|#V]", 1, 0, 0, 0, 0, "[|]"},
        {"[#v|#V]", 1, 0, 0, 0, 3, "[3|03]"},
        {"[#v|#V]", 1, 0, 0, 0, 12, "[?|12]"},
        {"[#v|#V]", 1, 0, 0, 0, 123, "[?|??]"},
    };
    for (const auto &k : cases) {
        // A new context for each row keeps one row's values out of the next.
        context c;
        c.ctx->sequence_number = k.seq;
        c.ctx->c_value = k.c;
        c.ctx->r_value = k.r;
        c.ctx->b_value = k.b;
        c.ctx->video_source = k.source;
        EXPECT_EQ(expand(c.ctx, k.tmpl), k.text) << k.tmpl << " seq " << k.seq << " r " << k.r;
    }
}

TEST(ContextFields, NumbersTakeTheFitsTestWithTheirWidth) {
    context c;
    int n = -1;
    // "abcd" + 5 characters needs 9 < size - 1.
    EXPECT_EQ(expand(c.ctx, "abcd#s", 10, &n), "abcd");
    EXPECT_EQ(n, 0);
    // One byte more is enough, since 9 < 10. The number is 1 because the test left the context's
    // starting value alone.
    EXPECT_EQ(expand(c.ctx, "abcd#s", 11, &n), "abcd00001");
    EXPECT_EQ(n, 9);
    // "#R" picks its width before the test.
    c.ctx->r_value = 100;
    // 100 takes three characters, and 2 + 3 = 5 is not below 6 - 1. 99 takes two, and 4 < 5
    // passes.
    EXPECT_EQ(expand(c.ctx, "ab#R", 6, &n), "ab");
    c.ctx->r_value = 99;
    EXPECT_EQ(expand(c.ctx, "ab#R", 6, &n), "ab99");
    // A video source of 0 gives nothing, even where nothing more fits.
    c.ctx->video_source = 0;
    EXPECT_EQ(expand(c.ctx, "ab#v#V", 4, &n), "ab");
    EXPECT_EQ(n, 2);
    c.ctx->video_source = 5;
    // With a source the digit has to fit: 2 + 1 = 3 is not below 4 - 1, so expansion stops and the
    // result is 0 instead of 2.
    EXPECT_EQ(expand(c.ctx, "ab#v", 4, &n), "ab");
    EXPECT_EQ(n, 0);
}

}  // namespace
