// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#U", a fan's status: what it consumes decides which template characters
// survive as text.
#include "statuscache_fixture.h"

namespace {

using fnt::event_context;
using fnt::expand;

// The index is the cache key's, counted from 0, while templates count from 1: "#U1" reads FAN_0
// and "#U12" reads FAN_11.
void fan(unsigned index, const char *status) {
    sc_stub_set_text(("FAN_" + std::to_string(index)).c_str(), "FAN STATUS", status);
}

using Fan = fnt::status_cache_test;

TEST_F(Fan, Status) {
    auto fans = [] {
        fan(0, "ok");
        fan(1, "failed");
        fan(11, "stopped");
    };
    // The characters consumed follow the digits of the number as read, not as written: "#U02" and
    // "#U 2" both read 2 and lose one character, so the "2" survives. 4294967298 wraps to 2 in 32
    // bits, so only its "4" goes.
    check({
        {"#U1", fans, "ok"},
        {"#U2", fans, "failed"},
        {"#U2x", fans, "failedx"},
        {"#U12", fans, "stopped"},
        {"#U02", fans, "failed2"},
        {"#U 2", fans, "failed2"},
        {"#U3", fans, ""},
        {"#U0", fans, ""},
        {"#U0x", fans, "x"},
        {"#U00", fans, "0"},
        {"#U4294967298", fans, "failed294967298"},
        {"#Ux1", fans, "1"},
        {"#U-", fans, ""},
        {"#U", fans, ""},
        {"a#U", fans, "a"},
        {"#U-1", fans, ""},
        {"#U1", [] { fan(0, ""); }, ""},
        {"#U1",
         [] {
             fan(0, "ok");
             // The status is set, yet a forced count of 0 renders nothing, as does 2 below.
             sc_stub_force_count("FAN_0", 0);
         },
         ""},
        {"#U1",
         [] {
             fan(0, "ok");
             sc_stub_force_count("FAN_0", 2);
         },
         ""},
        {"#U1", [] { fan(0, "a status far longer than sixteen"); }, "a status far lo"},
    });
}

TEST_F(Fan, StatusThatFillsItsBuffer) {
    // Sixteen bytes with no NUL counted among them come out whole; the longer text above is cut to
    // 15.
    std::string full(16, 'F');
    sc_stub_set_bytes("FAN_0", "FAN STATUS", full.data(), full.size());
    event_context ctx;
    EXPECT_EQ(expand("#U1.", ctx.get()).text, full + ".");
}

TEST_F(Fan, StatusThatDoesNotFitStops) {
    fan(0, "running");
    event_context ctx;
    // "ab" and "running" make 9 characters, yet at 10 the status is dropped whole, not cut, and
    // "cd" is never reached.
    auto e = expand("ab#U1cd", ctx.get(), 10);
    EXPECT_EQ(e.text, "ab");
    EXPECT_EQ(e.result, 0);
}

}  // namespace
