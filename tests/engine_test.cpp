// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The expansion engine: plain text, time codes, "##", the keep list, the
// overflow stop, the results table and the file-name time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "expand/engine.h"
#include "context.h"
#include "expand.h"
#include "formatname.h"

namespace {

// A context without sequence files, owned by the test.
struct context {
    fnt::context_ptr owner = fnt::bare_context();
    formatname_context *ctx = owner.get();
    void name(const char *event_name) { fnt::set_text(ctx->event_name, event_name); }
};

struct result {
    int n;
    std::string text;
};

// 2023-11-14 22:13:20 UTC.
constexpr time_t a_time = 1700000000;

class Engine : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }

    result expand(const char *tmpl, size_t size = 256, const struct timeval *when = nullptr,
                  const char *keep = nullptr, formatname_context *ctx = nullptr) {
        fnt::expanded e = fnt::expand(tmpl, ctx ? ctx : c.ctx, size, when, keep);
        return {e.result, e.text};
    }

    context c;
};

struct walk_case {
    const char *tmpl;
    size_t size;
    bool timed;  // with a valid time, else when is null
    const char *keep;
    int n;
    const char *text;
};

TEST_F(Engine, WalksTemplatesAsTheResultsTableSays) {
    const walk_case cases[] = {
        {"abc", 10, true, nullptr, 3, "abc"},
        // The raw text holds at most size - 2 characters.
        {"abcdef", 4, false, nullptr, 0, "ab"},
        {"abcdef", 8, false, nullptr, 6, "abcdef"},
        {"abcdef", 7, false, nullptr, 0, "abcde"},
        // The raw %Y fits, the formatted year does not.
        {"%Y", 4, true, nullptr, 0, "%Y"},
        {"%Y", 6, true, nullptr, 4, "2023"},
        {"%Y-%m-%d %H:%M:%S", 64, true, nullptr, 19, "2023-11-14 22:13:20"},
        // A lone '%' or '#' at the end is dropped.
        {"a%", 10, true, nullptr, 1, "a"},
        {"a#", 10, true, nullptr, 1, "a"},
        {"a#", 10, true, "a", 1, "a"},
        {"a#", 10, false, nullptr, 1, "a"},
        {"##x", 10, false, nullptr, 2, "#x"},
        {"##", 10, false, nullptr, 1, "#"},
        // Letters without a case pass through with their '#'.
        {"#q", 10, false, nullptr, 2, "#q"},
        {"#F#L#W#o#A", 32, false, nullptr, 10, "#F#L#W#o#A"},
        {"#~#\x01#\xc3", 32, false, nullptr, 6, "#~#\x01#\xc3"},
        // %t is kept for the formatter, which makes %t of it.
        {"%t", 10, true, nullptr, 2, "%t"},
        {"%t", 10, false, nullptr, 3, "%%t"},
        {"%%", 10, true, nullptr, 1, "%"},
        {"%%", 10, false, nullptr, 2, "%%"},
        // The '#' after a '%' belongs to the time code.
        {"%#e", 10, false, nullptr, 3, "%#e"},
        // Keep list: only the letter after '#' is tested.
        {"#s-#e", 32, false, "s", 4, "#s-x"},
        {"##", 10, false, "#", 2, "##"},
        {"#dn", 10, false, "d", 3, "#dn"},
        {"#s#s", 10, false, "s", 4, "#s#s"},
        {"%Y-#e", 32, false, nullptr, 4, "%Y-x"},
        // An empty template.
        {"", 10, false, nullptr, 0, ""},
        {"", 10, true, nullptr, 0, ""},
        // Multibyte characters are plain bytes.
        {"caf\xc3\xa9", 10, false, nullptr, 5, "caf\xc3\xa9"},
    };
    c.name("x");
    struct timeval when = {a_time, 0};
    for (const auto &k : cases) {
        result r = expand(k.tmpl, k.size, k.timed ? &when : nullptr, k.keep);
        EXPECT_EQ(r.n, k.n) << k.tmpl << " size " << k.size;
        EXPECT_EQ(r.text, k.text) << k.tmpl << " size " << k.size;
    }
}

TEST_F(Engine, SubSecondCodes) {
    struct sub {
        long usec;
        const char *v;
        const char *f;
    };
    const sub cases[] = {
        {250000, "250", "25"}, {5000, "005", "00"}, {0, "000", "00"}, {999999, "999", "99"},
        // Out of range microseconds are cut to the code's width.
        {12345678, "123", "12"}, {-5000, "-05", "00"}, {-250000, "-25", "-2"},
    };
    for (const auto &k : cases) {
        struct timeval when = {a_time, static_cast<suseconds_t>(k.usec)};
        EXPECT_EQ(expand("%v", 16, &when).text, k.v) << k.usec;
        EXPECT_EQ(expand("%f", 16, &when).text, k.f) << k.usec;
    }
    // Without a time the codes print zeros.
    EXPECT_EQ(expand("%v.%f").text, "000.00");
}

TEST_F(Engine, SubSecondCodesObeyTheFitsTest) {
    struct timeval when = {a_time, 250000};
    // "ab" + 3 characters needs 5 < size - 1.
    EXPECT_EQ(expand("ab%v", 6, &when).n, 0);
    EXPECT_EQ(expand("ab%v", 6, &when).text, "ab");
    EXPECT_EQ(expand("ab%v", 7, &when).text, "ab250");
    EXPECT_EQ(expand("ab%t", 6, &when).text, "ab");
}

TEST_F(Engine, TimeOfZeroOrLessGivesOneBlank) {
    for (time_t seconds : {time_t{0}, time_t{-1}, time_t{-1700000000}}) {
        struct timeval when = {seconds, 0};
        result r = expand("abc%Y#e", 64, &when);
        EXPECT_EQ(r.n, 1);
        EXPECT_EQ(r.text, " ");
    }
}

TEST_F(Engine, ASubstitutedPercentIsATimeCode) {
    c.name("day%d");
    struct timeval when = {a_time, 0};
    EXPECT_EQ(expand("#e", 64, &when).text, "day14");
    EXPECT_EQ(expand("#e", 64).text, "day%d");
}

// A '%' that a piece brings into the raw text is a time code, wherever it
// comes: before the file-name codes, between them, after them, from a text
// of the context or from the two characters a '#' without a modifier
// leaves.
struct percent_case {
    const char *tmpl;
    const char *event_name;
    const char *motion_window;
    const char *expected;
};

TEST_F(Engine, PercentFromAPieceReachesTheTimeFormatting) {
    const percent_case cases[] = {
        {"%Y_#e", "day%d", nullptr, "2023_day14"},
        {"%Y#e%m", "%H", nullptr, "20232211"},
        {"#e%Y", "day%d", nullptr, "day142023"},
        {"%H%M_#w", nullptr, "%S", "2213_20"},
        {"%Y#w.jpg", nullptr, "x%j", "2023x318.jpg"},
        {"%Y#%d", nullptr, nullptr, "2023#14"},
        {"%Y%m#%H", nullptr, nullptr, "202311#22"},
        {"#%d%Y", nullptr, nullptr, "#142023"},
        {"%Y_#e_#w", "plain", "%A", "2023_plain_Tuesday"},
    };
    struct timeval when = {a_time, 0};
    for (const percent_case &k : cases) {
        fnt::set_text(c.ctx->event_name, k.event_name);
        fnt::set_text(c.ctx->motion_window, k.motion_window);
        result r = expand(k.tmpl, 64, &when);
        EXPECT_EQ(r.text, k.expected) << k.tmpl;
        EXPECT_EQ(r.n, static_cast<int>(std::strlen(k.expected))) << k.tmpl;
    }
}

TEST_F(Engine, FormattedTextTooLongLeavesTheRawText) {
    struct timeval when = {a_time, 0};
    // The raw text "%A%A" fits in 8 bytes, "TuesdayTuesday" does not.
    result r = expand("%A%A", 8, &when);
    EXPECT_EQ(r.n, 0);
    EXPECT_EQ(r.text, "%A%A");
}

// The file-name codes printed without strftime, at every size of
// destination around the result's: the result is strftime's over the raw
// text, or the raw text and 0 where that does not fit. The destination is
// exactly `size` bytes, so a write past it is seen.
TEST_F(Engine, QuickCodesAtEverySizeAsStrftime) {
    struct timeval when = {a_time, 0};
    struct tm local;
    const time_t seconds = a_time;
    localtime_r(&seconds, &local);
    const char *templates[] = {"%Y%m%d_%H%M%S", "/var/cache/recorder/motion/%Y-%m-%d/%H%M%S.250_00001.jpg",
                               "%H%M", "a%Yb", "%y%Y%y", "0123456789abcdef%S0123456789abcdefg%M"};
    for (const char *tmpl : templates) {
        const size_t raw = std::strlen(tmpl);
        for (size_t size = raw + 2; size <= raw + 12; ++size) {
            std::vector<char> want(size);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            const size_t n = std::strftime(want.data(), size, tmpl, &local);
#pragma GCC diagnostic pop
            result r = expand(tmpl, size, &when);
            if (n == 0) {
                EXPECT_EQ(r.n, 0) << tmpl << " in " << size;
                EXPECT_EQ(r.text, tmpl) << tmpl << " in " << size;
            } else {
                EXPECT_EQ(r.n, static_cast<int>(n)) << tmpl << " in " << size;
                EXPECT_EQ(r.text, std::string(want.data(), n)) << tmpl << " in " << size;
            }
        }
    }
}

// A time whose local time cannot be had: with a 64-bit time_t, one beyond
// the years an int holds. A 32-bit time_t converts every time it holds, so
// there the same rule is seen through a file name, whose seconds are read
// in 64 bits: a time that time_t cannot hold fails as the conversion does.
TEST_F(Engine, LocalTimeConversionFailureLeavesDstAlone) {
    char dst[16] = "untouched";
    if (sizeof(time_t) >= 8) {
        struct timeval when = {static_cast<time_t>(0x7fffffffffffffffLL), 0};
        EXPECT_EQ(formatstring(dst, sizeof dst, "%Y", c.ctx, &when), 0);
        EXPECT_STREQ(dst, "untouched");
    }
    EXPECT_EQ(formatname(dst, sizeof dst, "%Y", c.ctx, "/rec/9223372036854775807:0_a.jpg"), 0);
    EXPECT_STREQ(dst, "untouched");
}

TEST_F(Engine, BadArguments) {
    char dst[8] = "keep";
    struct timeval when = {a_time, 0};
    EXPECT_EQ(formatstring(nullptr, 8, "abc", c.ctx, &when), 0);
    EXPECT_EQ(formatstring(dst, 0, "abc", c.ctx, &when), 0);
    EXPECT_STREQ(dst, "keep");
    EXPECT_EQ(formatstring(dst, 1, "abc", c.ctx, &when), 0);
    EXPECT_STREQ(dst, "");
    std::strcpy(dst, "keep");
    EXPECT_EQ(formatstring(dst, sizeof dst, nullptr, c.ctx, &when), 0);
    EXPECT_STREQ(dst, "");
    // No memory for a scratch buffer of that size.
    EXPECT_EQ(formatstring(dst, static_cast<size_t>(-1), "abc", c.ctx, &when), 0);
}

TEST_F(Engine, NullContextOnlyMattersToModifiersThatReadIt) {
    struct timeval when = {a_time, 0};
    char dst[32];
    EXPECT_EQ(formatstring(dst, sizeof dst, "%Y ## #q", nullptr, &when), 9);
    EXPECT_STREQ(dst, "2023 # #q");
    // Kept modifiers are copied, not expanded.
    EXPECT_EQ(formatstring_full(dst, sizeof dst, "#e", nullptr, nullptr, "e"), 2);
    EXPECT_STREQ(dst, "#e");
    for (const char *tmpl : {"a#e", "a#s", "a#i", "a#E", "a#x", "a#dn", "a#D"}) {
        std::strcpy(dst, "keep");
        EXPECT_EQ(formatstring(dst, sizeof dst, tmpl, nullptr, &when), 0) << tmpl;
        EXPECT_STREQ(dst, "") << tmpl;
    }
}

TEST_F(Engine, FileNameCarriesTheTime) {
    struct file_case {
        const char *file;
        int n;
        const char *text;
    };
    const file_case cases[] = {
        {"dir/1700000000:250000", 23, "2023-11-14 22:13:20.250"},
        {"1700000000:5000", 23, "2023-11-14 22:13:20.005"},
        {"/a/b/1700000000", 23, "2023-11-14 22:13:20.000"},
        {"1700000000:250000/image.jpg", 1, " "},
        {"dir/image.jpg", 1, " "},
        {"", 1, " "},
        {"dir/", 1, " "},
    };
    for (const auto &k : cases) {
        char dst[64];
        EXPECT_EQ(formatname(dst, sizeof dst, "%Y-%m-%d %H:%M:%S.%v", c.ctx, k.file), k.n) << k.file;
        EXPECT_STREQ(dst, k.text) << k.file;
        EXPECT_EQ(c.ctx->file_name, k.file);
    }
    char dst[64];
    const char *name = "dir/1700000000:250000";
    EXPECT_EQ(formatname(dst, sizeof dst, "#f", c.ctx, name), 21);
    EXPECT_STREQ(dst, name);
    EXPECT_EQ(formatname(dst, sizeof dst, "#f", nullptr, name), 0);
    EXPECT_STREQ(dst, "");
    EXPECT_EQ(formatname(dst, sizeof dst, "#f", c.ctx, nullptr), 0);
}

TEST(BoundedPrint, ReportsWhatItStored) {
    char buf[8];
    EXPECT_EQ(fn::bounded_print(buf, sizeof buf, "%d", 42), 2);
    EXPECT_STREQ(buf, "42");
    EXPECT_EQ(fn::bounded_print(buf, sizeof buf, "%s", "1234567890"), 7);
    EXPECT_STREQ(buf, "1234567");
    EXPECT_EQ(fn::bounded_print(buf, sizeof buf, "%s", "1234567"), 7);
    EXPECT_EQ(fn::bounded_print(buf, 1, "%s", "abc"), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(fn::bounded_print(buf, 0, "%s", "abc"), 0);
}

}  // namespace

namespace {

// The engine formats the time itself where it can (plain text copied
// around the codes, fixed-width numeric codes printed directly); whatever
// path it takes, the result must be strftime's over the raw text, byte for
// byte, also where the text does not fit.
TEST_F(Engine, TimeFormattingMatchesStrftimeOverTheRawText) {
    const char *pieces[] = {"%Y", "%m", "%d", "%H", "%M", "%S", "%y", "%j", "%e", "%A", "%b", "%p", "%Z",
                            "%-d", "%_H", "%Ey", "%Od", "%10Y", "%%", "%q", "%", "%E", "%O", "%0", "-",
                            "/", ".jpg", "x", "abc", " ", "%%Y", "%%%Y", "day%", "E", "O", "_", "0"};
    const size_t count = sizeof pieces / sizeof pieces[0];
    // The last three reach the end of four-digit years and a year beyond
    // what an int holds once 1900 is added. A 32-bit time_t ends in 2038:
    // there its own last seconds take their place.
    const bool wide = sizeof(time_t) >= 8;
    const time_t times[] = {a_time, 1, 951782400,
                            static_cast<time_t>(wide ? 253402300799LL : 2147483646LL),
                            static_cast<time_t>(wide ? 253402300800LL : 2147483647LL),
                            static_cast<time_t>(wide ? 67767976233532800LL : 2147483647LL)};
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 4000; ++round) {
        std::string tmpl;
        const unsigned n = next() % 7;
        for (unsigned i = 0; i < n; ++i) tmpl += pieces[next() % count];
        const size_t size = 1 + next() % 48;
        struct timeval when = {times[next() % 6], 0};
        SCOPED_TRACE(tmpl + " size " + std::to_string(size) + " time " + std::to_string(when.tv_sec));

        std::string raw(size + 1, '\0');
        int raw_n = formatstring(raw.data(), size, tmpl.c_str(), c.ctx, nullptr);
        raw.resize(std::strlen(raw.c_str()));

        std::string want(size + 1, '\x7f');
        int want_n;
        struct tm local;
        if (localtime_r(&when.tv_sec, &local) == nullptr) continue;
        if (raw_n == 0 && !raw.empty()) {
            // The raw text itself did not fit: no time formatting at all.
            want_n = 0;
            want = raw;
        } else {
            want_n = static_cast<int>(std::strftime(want.data(), size, raw.c_str(), &local));
            want = want_n == 0 ? raw : std::string(want.c_str());
        }
        result got = expand(tmpl.c_str(), size, &when);
        EXPECT_EQ(got.n, want_n);
        EXPECT_EQ(got.text, want);
    }
}

// The time in a file name is read as sscanf's "%ld:%ld" reads it.
TEST_F(Engine, FileNameTimeReadsAsScanfDoes) {
    const char *names[] = {"1700000000:250000", " 1700000000:250000", "+1700000000:+250000",
                           "1700000000: 250000", "1700000000 :250000", "1700000000:x", "1700000000",
                           "-5:3", "+:5", "-", "", ":5", "0:250000", "00001700000000:0250000",
                           "1700000000:-250000", "1700000000:250000:7", "\t1700000000:250000"};
    for (const char *name : names) {
        long seconds = 0, micros = 0;
        ignored = std::sscanf(name, "%ld:%ld", &seconds, &micros);
        struct timeval when = {seconds, static_cast<suseconds_t>(micros)};
        char want[64], got[64];
        int want_n = formatstring(want, sizeof want, "%Y-%m-%d %H:%M:%S.%v|%f", c.ctx, &when);
        int got_n = formatname(got, sizeof got, "%Y-%m-%d %H:%M:%S.%v|%f", c.ctx, name);
        EXPECT_EQ(got_n, want_n) << name;
        EXPECT_STREQ(got, want) << name;
    }
}

// A file named after 2038 gets the same name on a 32-bit camera with a
// 64-bit time_t as on a 64-bit one: its seconds are read in 64 bits. A
// 32-bit time_t cannot hold the time: it fails as a failed local time
// conversion does, and never wraps round to 1901.
TEST_F(Engine, FileNameTimeAfter2038) {
    const char *tmpl = "%Y-%m-%d %H:%M:%S.%v";
    const bool wide = sizeof(time_t) >= 8;
    char dst[64] = "untouched";
    int n = formatname(dst, sizeof dst, tmpl, c.ctx, "/rec/4102444800:990000_a.jpg");
    EXPECT_EQ(n, wide ? 23 : 0);
    EXPECT_STREQ(dst, wide ? "2100-01-01 00:00:00.990" : "untouched");
    // Before 1901 a time is negative on every camera.
    n = formatname(dst, sizeof dst, tmpl, c.ctx, "/rec/-4102444800:0_a.jpg");
    EXPECT_EQ(n, 1);
    EXPECT_STREQ(dst, " ");
#ifdef FORMATNAME_TIME_FORMS
    // The 64-bit form of the call takes the same time from a program of
    // either width.
    std::strcpy(dst, "untouched");
    const struct formatname_timeval64 later = {4102444800, 990000};
    n = formatstring_time64(dst, sizeof dst, tmpl, c.ctx, &later);
    EXPECT_EQ(n, wide ? 23 : 0);
    EXPECT_STREQ(dst, wide ? "2100-01-01 00:00:00.990" : "untouched");
    const struct formatname_timeval64 earlier = {-4102444800, 0};
    EXPECT_EQ(formatstring_time64(dst, sizeof dst, tmpl, c.ctx, &earlier), 1);
    EXPECT_STREQ(dst, " ");
#endif
}

}  // namespace
