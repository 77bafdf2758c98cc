// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Finding the status cache client library at run time: a camera image
// without it, or with a library of that name that lacks the call. Each
// case runs in a fresh process of its own, since the client library is
// looked for once per process.
#include <syslog.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "statuscache_fixture.h"
#include "test_support.h"

namespace fn {
extern const char *status_cache_library;
extern const char *status_cache_call;
}  // namespace fn

namespace {

class StatusCacheClient : public fnt::status_cache_test {
protected:
    void SetUp() override {
        fnt::status_cache_test::SetUp();
#if defined(FORMATNAME_TESTS_UNDER_EMULATION)
        // A fork of this process, which has queried no status cache yet
        // (CTest runs each test alone): re-executing needs binfmt_misc.
        GTEST_FLAG_SET(death_test_style, "fast");
#else
        GTEST_FLAG_SET(death_test_style, "threadsafe");
#endif
    }
};

// Every status cache modifier of a template, and what each gives when the
// cache has nothing (the temperatures' fallback texts).
constexpr const char *device_template = "[#P][#p][#x][#U1][#dn][#D1][#XMP1][#ln][#TC1][#JC]";
constexpr const char *nothing = "[][][][][][][][][0.0 ][N/A]";

// Expands the template on several threads at once, as a threaded host's
// first expansions do, and exits 0 when every one gave `expected` and the
// log got exactly one warning; the log's lines go to standard error.
[[noreturn]] void expand_on_threads_and_exit(const char *expected) {
    // The stand-in holds a preset: none of it may show.
    sc_stub_set_text("PTZ_PRESET_IS1", "PRESET_NAME", "Gate");
    sc_stub_set_int("PTZ_PRESET_IS1", "PRESET_NBR", 2);
    fnt::clear_logs();
    std::vector<std::thread> pool;
    std::vector<int> wrong(4, 0);
    for (int &w : wrong)
        pool.emplace_back([&w, expected] {
            fnt::event_context ctx;
            for (int i = 0; i < 50; ++i) w += fnt::expand(device_template, ctx.get()).text != expected;
        });
    for (std::thread &t : pool) t.join();
    char daynight[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    get_daynight(1, daynight, sizeof daynight);
    bool cleared = true;
    for (char c : daynight) cleared = cleared && c == '\0';
    const std::vector<fnt::log_line> lines = fnt::logs();
    for (const fnt::log_line &line : lines) std::fprintf(stderr, "[%d] %s\n", line.priority, line.text.c_str());
    std::fflush(stderr);
    int wrong_total = 0;
    for (int w : wrong) wrong_total += w;
    std::_Exit(wrong_total == 0 && cleared && lines.size() == 1 && lines[0].priority == LOG_WARNING ? 0 : 1);
}

// No client library on the search path: every modifier gives what it gives
// without data, and the process logs why once, with the loader's reason.
TEST_F(StatusCacheClient, WithoutTheClientLibraryOneWarningPerProcess) {
    EXPECT_EXIT(
        {
            fn::status_cache_call = "sc_get_group_not_on_this_camera";
            fn::status_cache_library = "libstatuscache-not-on-this-camera.so.1";
            expand_on_threads_and_exit(nothing);
        },
        ::testing::ExitedWithCode(0),
        "^\\[4\\] status cache: cannot load libstatuscache-not-on-this-camera\\.so\\.1, the status cache "
        "modifiers give nothing: libstatuscache-not-on-this-camera\\.so\\.1: cannot open shared object file: "
        "No such file or directory\n$");
}

// A library of the client's name that lacks the call (here the stand-in,
// asked for a call it does not have) counts as no client library.
TEST_F(StatusCacheClient, ALibraryWithoutTheCallCountsAsNone) {
    EXPECT_EXIT(
        {
            fn::status_cache_call = "sc_not_a_status_cache_call";
            expand_on_threads_and_exit(nothing);
        },
        ::testing::ExitedWithCode(0),
        "^\\[4\\] status cache: libstatuscache\\.so\\.1 has no sc_not_a_status_cache_call, the status cache "
        "modifiers give nothing\n$");
}

}  // namespace
