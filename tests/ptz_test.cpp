// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// PTZ modifiers: rendering of the position and preset records, one query
// per group per call, a new query after a failure.
#include <cfloat>
#include <cstdio>

#include "statuscache_fixture.h"

namespace {

using fnt::event_context;
using fnt::expand;

constexpr const char *position_group = "PTZ_POSITION_IS1";
constexpr const char *preset_group = "PTZ_PRESET_IS1";

// Writes all four keys of a position group, since a position query that lacks one of them counts
// as failed.
void set_position(float pan, float tilt, float mag, uint32_t terno, const char *group = position_group) {
    sc_stub_set_float(group, "PAN_DEG", pan);
    sc_stub_set_float(group, "TILT_DEG", tilt);
    sc_stub_set_float(group, "ZOOM_MAG", mag);
    sc_stub_set_uint(group, "ZOOM_TERNO", terno);
}

void set_preset(const char *name, int32_t number, const char *group = preset_group) {
    sc_stub_set_text(group, "PRESET_NAME", name);
    sc_stub_set_int(group, "PRESET_NBR", number);
}

class Ptz : public fnt::status_cache_test {};

// Rounding is that of printf: 2.25 and 35.75 are exact ties in binary and go to the even digit,
// 2.2 and 35.8. Preset number 0 is printed, while -1 and INT32_MIN give an empty text.
TEST_F(Ptz, RendersEachFieldWithItsFormat) {
    struct row {
        float pan, tilt, mag;
        uint32_t terno;
        const char *name;
        int32_t number;
        const char *expected;
    } rows[] = {
        {0.0f, -12.5f, 1.0f, 0, "Gate", 0, "+0.00|-12.50|1.0|0|0|Gate"},
        {12.345f, 0.004f, 2.25f, 4294967295u, "", 7, "+12.35|+0.00|2.2|4294967295|7|"},
        {-179.99f, 90.0f, 35.75f, 1234, "Door 2", -1, "-179.99|+90.00|35.8|1234||Door 2"},
        {1.0f, 1.0f, 1.0f, 1, "x", INT32_MIN, "+1.00|+1.00|1.0|1||x"},
        {1.0f, 1.0f, 1.0f, 1, "x", INT32_MAX, "+1.00|+1.00|1.0|1|2147483647|x"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.expected);
        sc_stub_clear();
        set_position(r.pan, r.tilt, r.mag, r.terno);
        set_preset(r.name, r.number);
        event_context ctx;
        auto e = expand("#x|#y|#Z|#z|#p|#P", ctx.get());
        EXPECT_EQ(e.text, r.expected);
        EXPECT_EQ(e.result, static_cast<int>(std::strlen(r.expected)));
    }
}

// What follows the letter is plain text even when it looks like more of the value: "#x5" gives
// "+5.00" and then "5", "#Z7" gives "7.0" and then "7".
TEST_F(Ptz, ConsumesOnlyTheHashAndLetter) {
    set_position(5.0f, 6.0f, 7.0f, 8);
    set_preset("Home", 3);
    event_context ctx;
    EXPECT_EQ(expand("#x5#y6#Z7#z8#p3#PHome", ctx.get()).text, "+5.005+6.0067.078833HomeHome");
}

// FLT_MAX has 39 digits before the point. The cut counts the sign, so #x and #y keep 14 digits
// after it and #Z, which prints none, keeps 15.
TEST_F(Ptz, NumbersAreCutToFifteenCharacters) {
    set_position(FLT_MAX, -FLT_MAX, FLT_MAX, 1);
    set_preset("p", 1);
    char full[64];
    std::snprintf(full, sizeof full, "%+.2f", static_cast<double>(FLT_MAX));
    std::string pan(full, 15);
    std::snprintf(full, sizeof full, "%+.2f", static_cast<double>(-FLT_MAX));
    std::string tilt(full, 15);
    std::snprintf(full, sizeof full, "%.1f", static_cast<double>(FLT_MAX));
    std::string mag(full, 15);
    event_context ctx;
    EXPECT_EQ(expand("#x|#y|#Z", ctx.get()).text, pan + "|" + tilt + "|" + mag);
}

TEST_F(Ptz, OneQueryPerGroupWhenTheCacheAnswers) {
    set_position(1.0f, 2.0f, 3.0f, 4);
    set_preset("Home", 3);
    event_context ctx;
    EXPECT_EQ(expand("#x#y#z#Z", ctx.get()).text, "+1.00+2.0043.0");
    EXPECT_EQ(sc_stub_queries(position_group), 1u);
    EXPECT_EQ(sc_stub_queries(preset_group), 0u);

    // The second call asks for the position again, which makes two in all, but its three #P and
    // two #p share one preset query.
    EXPECT_EQ(expand("#p#P#x#p#y#P", ctx.get()).text, "3Home+1.003+2.00Home");
    EXPECT_EQ(sc_stub_queries(position_group), 2u);
    EXPECT_EQ(sc_stub_queries(preset_group), 1u);
}

// The same context serves both calls, so the changed pan shows that no record is carried from one
// call to the next.
TEST_F(Ptz, TwoCallsInARowEachQuery) {
    set_position(1.0f, 2.0f, 3.0f, 4);
    event_context ctx;
    EXPECT_EQ(expand("#x", ctx.get()).text, "+1.00");
    set_position(-1.0f, 2.0f, 3.0f, 4);
    EXPECT_EQ(expand("#x", ctx.get()).text, "-1.00");
    EXPECT_EQ(sc_stub_queries(position_group), 2u);
}

// A position answer counts only when exactly four items are reported: 3, 5 and -1 all fail. A
// failure is not remembered within the call, so each of the four position modifiers asks again,
// hence four queries.
TEST_F(Ptz, AFailedQueryIsAskedAgainAndGivesNothing) {
    struct row {
        const char *what;
        void (*prepare)();
    } rows[] = {
        {"no group", [] {}},
        {"one key missing",
         [] {
             set_position(1.0f, 2.0f, 3.0f, 4);
             sc_stub_remove(position_group, "ZOOM_TERNO");
         }},
        {"fewer reported",
         [] {
             set_position(1.0f, 2.0f, 3.0f, 4);
             sc_stub_force_count(position_group, 3);
         }},
        {"more reported",
         [] {
             set_position(1.0f, 2.0f, 3.0f, 4);
             sc_stub_force_count(position_group, 5);
         }},
        {"error", [] {
             set_position(1.0f, 2.0f, 3.0f, 4);
             sc_stub_force_count(position_group, -1);
         }},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // Each row expects exactly four position queries, so the clear has to bring the counts
        // back to zero as well as drop the values.
        sc_stub_clear();
        r.prepare();
        // Set for every row after its preparation, so the preset query succeeds once whatever
        // happens to the position.
        set_preset("Home", 3);
        event_context ctx;
        auto e = expand("a#xb#yc#zd#Ze#pf#P", ctx.get());
        EXPECT_EQ(e.text, "abcde3fHome");
        EXPECT_EQ(sc_stub_queries(position_group), 4u);
        EXPECT_EQ(sc_stub_queries(preset_group), 1u);
    }
}

// The number key is missing, so #P gives nothing although the name is there, and #p and #P each
// ask.
TEST_F(Ptz, PresetFailureLeavesThePositionAlone) {
    set_position(1.0f, 2.0f, 3.0f, 4);
    sc_stub_set_text(preset_group, "PRESET_NAME", "Home");
    event_context ctx;
    EXPECT_EQ(expand("#p#x#P", ctx.get()).text, "+1.00");
    EXPECT_EQ(sc_stub_queries(preset_group), 2u);
}

TEST_F(Ptz, GroupsFollowTheVideoSource) {
    // Source 1 gets other values on purpose: a query sent to the wrong group would show as +1.00.
    set_position(1.0f, 1.0f, 1.0f, 1);
    set_position(2.0f, 2.0f, 2.0f, 2, "PTZ_POSITION_IS2");
    set_preset("Two", 2, "PTZ_PRESET_IS2");
    event_context ctx(2);
    EXPECT_EQ(expand("#x #z #P", ctx.get()).text, "+2.00 2 Two");
    EXPECT_EQ(sc_stub_queries(position_group), 0u);
}

// The name's record holds 96 bytes. A name of 96 bytes without a terminator comes out whole, and a
// longer text gives 95 characters, the last byte being its NUL.
TEST_F(Ptz, ANameThatFillsItsRecordIsReadNoFurther) {
    std::string name(96, 'N');
    sc_stub_set_bytes(preset_group, "PRESET_NAME", name.data(), name.size());
    sc_stub_set_int(preset_group, "PRESET_NBR", 1);
    event_context ctx;
    EXPECT_EQ(expand("#P", ctx.get()).text, name);

    std::string longer(200, 'L');
    sc_stub_set_text(preset_group, "PRESET_NAME", longer.c_str());
    EXPECT_EQ(expand("#P", ctx.get()).text, std::string(95, 'L'));
}

// A modifier's value is written whole or not at all, while plain text goes in up to the limit.
// Size 12 leaves 10 characters: "abEntrance" fits and "c" does not, so the result is 0. Size 11
// leaves 9, so nothing of the name appears.
TEST_F(Ptz, APieceThatDoesNotFitStopsTheExpansion) {
    set_position(123.0f, 2.0f, 3.0f, 4);
    set_preset("Entrance", 3);
    event_context ctx;
    struct row {
        const char *tmpl;
        size_t size;
        const char *text;
        int result;
    } rows[] = {
        // Raw text of at most size - 2 characters.
        {"ab#Pcd", 12, "abEntrance", 0},
        {"ab#Pcd", 13, "abEntrancec", 0},
        {"ab#Pcd", 14, "abEntrancecd", 12},
        {"ab#Pcd", 11, "ab", 0},
        {"ab#xcd", 8, "ab", 0},
        {"ab#xcd", 10, "ab", 0},
        {"ab#xcd", 11, "ab+123.00", 0},
        {"ab#p#xcd", 5, "ab3", 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.tmpl) + " in " + std::to_string(r.size));
        auto e = expand(r.tmpl, ctx.get(), r.size);
        EXPECT_EQ(e.text, r.text);
        EXPECT_EQ(e.result, r.result);
    }
}

// Size 6 leaves four characters. The empty name and the negative number use none of them, so "d"
// still fits and the call returns 4.
TEST_F(Ptz, EmptyTextsNeverStop) {
    set_preset("", -5);
    event_context ctx;
    // Only one character of room is left when the modifiers run.
    auto e = expand("abc#P#pd", ctx.get(), 6);
    EXPECT_EQ(e.text, "abcd");
    EXPECT_EQ(e.result, 4);
}

}  // namespace
