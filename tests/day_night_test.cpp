// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#dn", the day/night state of the event's video source, and the exported
// get_daynight() behind it.
#include <cstring>
#include <string>

#include "statuscache_fixture.h"

namespace {

using fnt::event_context;
using fnt::expand;
using DayNight = fnt::status_cache_test;

// Expands "#dn" from the DAYNIGHT key of the group DN_IS plus the video source number, and calls
// get_daynight() directly on a caller's buffer. Each table row holds a template, a lambda that
// fills the stubbed cache and the expected text.
auto none = [] {};

TEST_F(DayNight, State) {
    auto day = [] { sc_stub_set_text("DN_IS1", "DAYNIGHT", "day"); };
    check({
        {"#dn", day, "day"},
        {"<#dn>", day, "<day>"},
        {"#dnn", day, "dayn"},
        {"#dx", day, "x"},
        {"#dN", day, "N"},
        {"#d", day, ""},
        {"a#d", day, "a"},
        {"#dn", none, ""},
        {"#dn", [] { sc_stub_set_text("DN_IS1", "DAYNIGHT", "a state of twenty-five ch"); }, "a state of twenty-"},
        {"#dn",
         [] {
             sc_stub_set_text("DN_IS1", "DAYNIGHT", "day");
             // The text is present, but one key was asked for, so any count other than 1 gives an
             // empty state.
             sc_stub_force_count("DN_IS1", 2);
         },
         ""},
        {"#dn",
         [] {
             sc_stub_set_text("DN_IS1", "DAYNIGHT", "day");
             sc_stub_force_count("DN_IS1", 0);
         },
         ""},
    });
}

TEST_F(DayNight, FollowsTheVideoSource) {
    sc_stub_set_text("DN_IS1", "DAYNIGHT", "day");
    sc_stub_set_text("DN_IS3", "DAYNIGHT", "night");
    event_context ctx(3);
    EXPECT_EQ(expand("#dn", ctx.get()).text, "night");

    // Nineteen bytes without a terminator come out whole, while the longer text in the table above
    // is cut to 18.
    std::string full(19, 'D');
    sc_stub_set_bytes("DN_IS3", "DAYNIGHT", full.data(), full.size());
    EXPECT_EQ(expand("#dn", ctx.get()).text, std::string(19, 'D'));

    sc_stub_set_text("DN_IS3", "DAYNIGHT", "night");
    // Eight bytes leave room for six raw characters and "abnight" needs seven, so expansion stops
    // with result 0.
    auto e = expand("ab#dncd", ctx.get(), 8);
    EXPECT_EQ(e.text, "ab");
    EXPECT_EQ(e.result, 0);
}

TEST_F(DayNight, GetDaynightClearsTheWholeBufferWithoutAnAnswer) {
    char buf[40];
    std::memset(buf, 'x', sizeof buf);
    get_daynight(2, buf, sizeof buf);
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '\0'));
    EXPECT_EQ(sc_stub_queries("DN_IS2"), 1u);

    sc_stub_set_text("DN_IS2", "DAYNIGHT", "night");
    get_daynight(2, buf, sizeof buf);
    EXPECT_STREQ(buf, "night");

    std::memset(buf, 'x', sizeof buf);
    sc_stub_force_count("DN_IS2", 2);
    // Only the ten bytes announced may be cleared, so the eleventh keeps its 'x'.
    get_daynight(2, buf, 10);
    EXPECT_EQ(std::string(buf, 10), std::string(10, '\0'));
    EXPECT_EQ(buf[10], 'x');

    get_daynight(2, nullptr, 10);
    get_daynight(2, buf, 0);
    EXPECT_EQ(buf[0], '\0');
}

}  // namespace
