// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The table of codes and modifiers and the list offered on this camera.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <statuscache_control.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "formatname.h"
#include "test_support.h"

namespace {

// What one row of formatname_modifiers should hold. The expectations are kept as a second table,
// so a row changed in the library fails here until it is changed here too.
struct row {
    const char *text;
    int group;
    bool listed;
    bool marked;
};

// The table as hosts know it, row by row.
const row expected_table[] = {
    {"%c", 0, true, false},         {"%D", 0, true, false},         {"%F", 0, true, false},
    {"%p", 1, true, false},         {"%r", 1, true, false},         {"%R", 1, true, false},
    {"%T", 1, true, false},         {"%X", 1, true, false},         {"%z", 1, true, false},
    {"%Z", 1, true, false},         {"%C", 2, true, false},         {"%G", 2, true, false},
    {"%g", 2, true, false},         {"%Y", 2, true, false},         {"%y", 2, true, false},
    {"%b", 3, true, false},         {"%B", 3, true, false},         {"%h", 3, true, false},
    {"%m", 3, true, false},         {"%U", 4, true, false},         {"%V", 4, true, false},
    {"%W", 4, true, false},         {"%a", 5, true, false},         {"%A", 5, true, false},
    {"%d", 5, true, false},         {"%e", 5, true, false},         {"%j", 5, true, false},
    {"%u", 5, true, false},         {"%w", 5, true, false},         {"%H", 6, true, false},
    {"%I", 6, true, false},         {"%k", 6, true, false},         {"%l", 6, true, false},
    {"%M", 7, true, false},         {"%f", 8, true, false},         {"%v", 8, true, false},
    {"%s", 8, true, false},         {"%S", 8, true, false},         {"#i", 9, true, false},
    {"#m", 9, true, false},         {"#M", 9, true, false},         {"#n", 9, true, false},
    {"#U", 9, true, true},          {"#TC", 9, true, true},         {"#TF", 9, true, true},
    {"#b", 10, false, false},       {"#B", 10, false, false},       {"#r", 10, false, false},
    {"#R", 10, false, false},       {"#v", 10, false, false},       {"#V", 10, false, false},
    {"#c", 10, false, false},       {"#F", 10, false, false},       {"#x", 11, true, false},
    {"#y", 11, true, false},        {"#z", 11, true, false},        {"#Z", 11, true, false},
    {"#p", 11, true, false},        {"#P", 11, true, false},        {"#L", 11, false, false},
    {"#e", 12, true, false},        {"#E", 12, true, false},        {"#f", 12, true, false},
    {"#N", 12, true, false},        {"#t", 12, true, false},        {"#u", 12, true, false},
    {"#w", 12, true, false},        {"#av", 13, true, false},       {"#gv", 13, true, false},
    {"#Gv", 13, true, false},       {"#hv", 13, true, false},       {"#al", 13, true, false},
    {"#ah", 13, true, false},       {"#gl", 13, true, false},       {"#gh", 13, true, false},
    {"#Gl", 13, true, false},       {"#Gh", 13, true, false},       {"#hl", 13, true, false},
    {"#hh", 13, true, false},       {"#lv", 13, true, false},       {"#ln", 13, true, false},
    {"#WB", 14, false, true},       {"#WOS", 14, false, true},      {"#WTC", 14, false, true},
    {"#WTF", 14, false, true},      {"#WIS", 14, false, true},      {"#XM", 15, true, false},
    {"#s", 16, false, false},       {"#S", 16, false, false},       {"#D", 16, true, false},
    {"%%", 16, true, false},        {"##", 16, true, false},        {"#op", 16, false, false},
    {"#or", 16, false, false},      {"#dn", 16, false, false},      {"#JC", 16, false, false},
    {"#JF", 16, false, false},      {"#JA", 16, false, false},      {"#PWR:mom", 17, false, false},
    {"#PWR:avg", 17, false, false}, {"#PWR:max", 17, false, false}, {"#AQPM1.0", 18, false, false},
    {"#AQPM2.5", 18, false, false}, {"#AQPM4.0", 18, false, false}, {"#AQPM10.0", 18, false, false},
    {"#AQTEMP", 18, false, false},  {"#AQHUM", 18, false, false},   {"#AQCO2", 18, false, false},
    {"#AQNOX", 18, false, false},   {"#AQVOC", 18, false, false},   {"#AQAQI", 18, false, false},
};
// The tests index both tables with the same r up to FORMATNAME_MODIFIER_COUNT, so the lengths must
// match. Inserting a row also shifts every row number written out below, such as 42, 67 to 80 and
// 94.
static_assert(sizeof expected_table / sizeof expected_table[0] == FORMATNAME_MODIFIER_COUNT);

// Rows whose offer depends on the camera.
constexpr int fan_row = 42;
// Row 94 is #dn. expected_table has it unlisted, so it plays no part until a test sets its listed
// flag.
constexpr int daynight_row = 94;

// Both ends are included: rows(67, 80) gives the 14 rows from #av to #ln.
std::vector<int> rows(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    return v;
}

// The rows of expected_table that are listed, and of those the ones a bare
// camera (no fan, sensors or optics) leaves out.
int expected_listed() {
    // Adds the flags as 0 or 1; the table above comes to 76 of its 111 rows.
    int n = 0;
    for (const row &e : expected_table) n += e.listed;
    return n;
}
int expected_bare() {
    int n = expected_listed();
    // Subtracts the flag and not a plain 1, so a conditional row that is unlisted is not taken off
    // twice. As the table stands this is 76 - 14 - 1 = 61.
    for (int r : rows(67, 80)) n -= expected_table[r].listed;
    return n - expected_table[fan_row].listed;
}

// Two lists of rows compared by what differs, each row named by its text:
// a failure says which row is missing or too much, not two vectors cut short.
::testing::AssertionResult same_rows(const std::vector<int> &got, const std::vector<int> &want) {
    // Vector equality covers order and repeats as well, so everything below only words the
    // failure.
    if (got == want) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    auto name = [](int r) { return std::string(formatname_modifiers[r].text) + " (row " + std::to_string(r) + ")"; };
    // The sets answer which rows are missing or too many; order and repeats are lost in them and
    // are looked at separately.
    const std::set<int> got_set(got.begin(), got.end()), want_set(want.begin(), want.end());
    for (int r : got)
        if (!want_set.count(r)) failure << "\n  offered, not expected: " << name(r);
    for (int r : want)
        if (!got_set.count(r)) failure << "\n  expected, not offered: " << name(r);
    for (size_t i = 0; got_set == want_set && i < got.size(); ++i)
        if (got[i] != want[i]) {
            // Only the first row out of place is named, since one moved row usually shifts those
            // behind it.
            failure << "\n  out of order at " << i << ": " << name(got[i]) << " instead of " << name(want[i]);
            break;
        }
    // A set drops repeats, so a list longer than its set holds some row twice.
    if (got.size() != got_set.size()) failure << "\n  a row offered twice";
    return failure;
}

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // Copies the text pointers, not the characters. That is enough as long as tests point text
        // elsewhere and never write through it.
        std::memcpy(saved, formatname_modifiers, sizeof saved);
        sc_stub_clear();
    }
    void TearDown() override {
        // GoogleTest runs TearDown after a failed ASSERT too, so a test that stops halfway does
        // not leave its changes to the next one.
        std::memcpy(formatname_modifiers, saved, sizeof saved);
        sc_stub_clear();
    }

    // The record is written empty: the offers expected here hang on the file being there, not on
    // what it holds.
    void lay(const char *record) const {
        root.write(std::string("/sys/devices/virtual/datacache/datacache0/") + record, "");
    }
    // With the error_code overload a record that is not there is no error.
    // EachConditionGuardsItsRows relies on this when it removes all three before every case.
    void unlay(const char *record) const {
        std::error_code ec;
        std::filesystem::remove(
            root.at(std::string("/sys/devices/virtual/datacache/datacache0/") + record), ec);
    }
    // Everything the conditional rows need.
    void full_camera() const {
        // Together these five settings cover rows 67 to 80 and the fan row. The day/night status
        // is left out, so a test that lists row 94 has to set it itself.
        lay("sensor_data");
        lay("sensor_data_limits");
        lay("optics");
        sc_stub_set_text("LENS", "INFO", "Zoom 9-22mm");
        sc_stub_set_text("FAN_0", "FAN STATUS", "running");
    }

    // The offered list as row numbers of the table, checking that each
    // entry is a faithful copy of its row and that the end row follows.
    std::vector<int> offered() const {
        formatname_modifier *list = formatname_get_modifiers();
        EXPECT_NE(list, nullptr);
        std::vector<int> numbers;
        // EXPECT_NE does not end the function, so a null list has to leave here before it is read.
        if (list == nullptr) return numbers;
        size_t i = 0;
        // The list ends at the first entry that is not listed. The bound stops the walk after 111
        // entries if no such entry turns up.
        for (; i < FORMATNAME_MODIFIER_COUNT && list[i].listed; ++i) {
            int found = -1;
            // Compares pointers, not characters: an entry must carry the very text pointer of its
            // row. This also finds the row after a test has changed other fields.
            for (int r = 0; r < FORMATNAME_MODIFIER_COUNT; ++r)
                if (list[i].text == formatname_modifiers[r].text) found = r;
            EXPECT_GE(found, 0) << "text not from the table: " << list[i].text;
            // Without a row number there is nothing to compare with, and -1 would index before the
            // table.
            if (found < 0) continue;
            const formatname_modifier &t = formatname_modifiers[found];
            EXPECT_EQ(list[i].marked, t.marked) << found;
            EXPECT_EQ(list[i].group, t.group) << found;
            numbers.push_back(found);
        }
        // Can fail only when the loop ran to its bound; then i is 111 and this reads the entry
        // behind the last possible row.
        EXPECT_FALSE(list[i].listed) << "no end row";
        // Released only after the last read. The caller gets row numbers, which do not depend on
        // the list.
        formatname_release_modifiers(list);
        return numbers;
    }

    // Reads the live table and not expected_table, so a test that changes a listed flag gets an
    // expectation that follows. The rows come out ascending, which is the order same_rows asks
    // for.
    std::vector<int> listed_without(const std::set<int> &left_out) const {
        std::vector<int> v;
        for (int r = 0; r < FORMATNAME_MODIFIER_COUNT; ++r)
            if (formatname_modifiers[r].listed && !left_out.count(r)) v.push_back(r);
        return v;
    }

    fnt::test_root root;
    formatname_modifier saved[FORMATNAME_MODIFIER_COUNT];
};

TEST_F(Catalogue, EveryRowAsHostsKnowIt) {
    int listed = 0;
    for (int r = 0; r < FORMATNAME_MODIFIER_COUNT; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const formatname_modifier &m = formatname_modifiers[r];
        const row &e = expected_table[r];
        ASSERT_NE(m.text, nullptr);
        // Compared by content here, as expected_table has its own string literals.
        EXPECT_STREQ(m.text, e.text);
        EXPECT_EQ(m.group, e.group);
        EXPECT_EQ(m.listed, e.listed);
        EXPECT_EQ(m.marked, e.marked);
        listed += m.listed;
        // Group numbers may stay equal or rise but never fall, so the rows of one group stand
        // together.
        if (r > 0) {
            EXPECT_LE(formatname_modifiers[r - 1].group, m.group);
        }
    }
    EXPECT_EQ(listed, expected_listed());
}

TEST_F(Catalogue, FullCameraOffersEveryListedRow) {
    full_camera();
    const std::vector<int> list = offered();
    // The count comes from expected_table and the rows below from the live table, so a listed flag
    // wrong in the library cannot slip through both.
    EXPECT_EQ(list.size(), static_cast<size_t>(expected_listed()));
    EXPECT_TRUE(same_rows(list, listed_without({})));
}

TEST_F(Catalogue, BareCameraLeavesOutFanSensorAndOptics) {
    const std::vector<int> list = offered();
    EXPECT_EQ(list.size(), static_cast<size_t>(expected_bare()));
    // The left-out set holds 15 rows: the fan row and the 14 of sensors and optics.
    std::set<int> left_out{fan_row};
    for (int r : rows(67, 80)) left_out.insert(r);
    EXPECT_TRUE(same_rows(list, listed_without(left_out)));
}

TEST_F(Catalogue, EachConditionGuardsItsRows) {
    // Each case names the only things present and the conditional rows they bring. The sensor
    // records work together: sensor_data alone brings nothing, the limits alone bring rows 71 to
    // 78 (#al to #hh), and the current values in rows 67 to 70 (#av to #hv) need both.
    struct case_ {
        const char *what;
        std::vector<const char *> nodes;
        bool lens;
        const char *fan_0;    // status of fan index 0, or null
        std::vector<int> on;  // conditional rows offered
    } cases[] = {
        {"sensor_data only", {"sensor_data"}, false, nullptr, {}},
        {"limits only", {"sensor_data_limits"}, false, nullptr, rows(71, 78)},
        {"both sensor records",
         {"sensor_data", "sensor_data_limits"},
         false,
         nullptr,
         rows(67, 78)},
        {"optics", {"optics"}, false, nullptr, {79}},
        {"lens name", {}, true, nullptr, {80}},
        {"fan", {}, false, "ok", {fan_row}},
        {"fan without status", {}, false, "", {}},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.what);
        sc_stub_clear();
        for (const char *n : {"sensor_data", "sensor_data_limits", "optics"}) unlay(n);
        for (const char *n : c.nodes) lay(n);
        if (c.lens) sc_stub_set_text("LENS", "INFO", "Zoom 9-22mm");
        // Null leaves the status unset, while an empty string sets one that is empty; the last
        // case shows that an empty status does not bring the row.
        if (c.fan_0) sc_stub_set_text("FAN_0", "FAN STATUS", c.fan_0);
        std::set<int> left_out{fan_row};
        for (int r : rows(67, 80)) left_out.insert(r);
        // Starts from all 15 conditional rows and takes out those the case brings. For "lens name"
        // only row 80 goes, so 14 stay left out and 62 of the 76 listed rows are expected.
        for (int r : c.on) left_out.erase(r);
        EXPECT_TRUE(same_rows(offered(), listed_without(left_out)));
    }
}

TEST_F(Catalogue, FanRowAsksForTheFirstFan) {
    full_camera();
    sc_stub_remove("FAN_0", "FAN STATUS");
    // A running second fan must not stand in for the first: the row looks at FAN_0 alone.
    sc_stub_set_text("FAN_1", "FAN STATUS", "running");
    EXPECT_TRUE(same_rows(offered(), listed_without({fan_row})));
    sc_stub_set_text("FAN_0", "FAN STATUS", "running");
    // The status text is still there, but with the count forced to 2 the row is expected to go
    // again.
    sc_stub_force_count("FAN_0", 2);
    EXPECT_TRUE(same_rows(offered(), listed_without({fan_row})));
}

TEST_F(Catalogue, ConditionsAreEvaluatedAtEveryCall) {
    full_camera();
    // The list itself is not looked at; the call is made for the queries it causes.
    offered();
    // One list asks each group once.
    EXPECT_EQ(sc_stub_queries("LENS"), 1u);
    EXPECT_EQ(sc_stub_queries("FAN_0"), 1u);
    offered();
    // A second list asks again, so no answer is kept from the first.
    EXPECT_EQ(sc_stub_queries("LENS"), 2u);
    EXPECT_EQ(sc_stub_queries("FAN_0"), 2u);

    // The camera changes between two calls: the next list follows.
    unlay("optics");
    // Record and lens name go separately, and each takes its own row along: 79 (#lv) and 80 (#ln).
    sc_stub_remove("LENS", "INFO");
    EXPECT_TRUE(same_rows(offered(), listed_without({79, 80})));
}

TEST_F(Catalogue, UnlistedRowsAreNotProbed) {
    full_camera();
    // The camera has both fan and lens, so the zero counts below come from the flags and not from
    // missing data.
    formatname_modifiers[fan_row].listed = false;
    formatname_modifiers[80].listed = false;
    // Nothing needs leaving out by hand, as listed_without reads the flags just cleared.
    EXPECT_TRUE(same_rows(offered(), listed_without({})));
    EXPECT_EQ(sc_stub_queries("LENS"), 0u);
    EXPECT_EQ(sc_stub_queries("FAN_0"), 0u);
    // Row 94 is unlisted from the start, so its status is not asked for either.
    EXPECT_EQ(sc_stub_queries("DN_IS1"), 0u);
}

TEST_F(Catalogue, DayNightRowOnceListedFollowsVideoSourceOne) {
    full_camera();
    // Listing the row is not enough: its condition still has to hold, and no day/night status is
    // set yet.
    formatname_modifiers[daynight_row].listed = true;
    EXPECT_TRUE(same_rows(offered(), listed_without({daynight_row})));
    // A status under DN_IS0 does not count; the row follows DN_IS1.
    sc_stub_set_text("DN_IS0", "DAYNIGHT", "day");
    EXPECT_TRUE(same_rows(offered(), listed_without({daynight_row})));
    // An entry with an empty text counts as no status.
    sc_stub_set_text("DN_IS1", "DAYNIGHT", "");
    EXPECT_TRUE(same_rows(offered(), listed_without({daynight_row})));
    sc_stub_set_text("DN_IS1", "DAYNIGHT", "night");
    const std::vector<int> list = offered();
    EXPECT_TRUE(same_rows(list, listed_without({})));
    // 76 rows from the table and the one listed by this test make 77.
    EXPECT_EQ(list.size(), static_cast<size_t>(expected_listed() + 1));
    EXPECT_NE(std::find(list.begin(), list.end(), daynight_row), list.end());
    // The text "night" is still set, but a count of 0 takes the row away again.
    sc_stub_force_count("DN_IS1", 0);
    EXPECT_TRUE(same_rows(offered(), listed_without({daynight_row})));
}

TEST_F(Catalogue, HostChangesToTheTableAreHonoured) {
    // An unconditional row appears as soon as it is listed, and a row is
    // copied with its fields as they stand.
    formatname_modifiers[45].listed = true;
    formatname_modifiers[0].marked = true;
    formatname_modifiers[0].group = 7;
    static const char custom[] = "%Q";
    // The list is expected to carry this same pointer, so the text must live as long as any list
    // made from it.
    formatname_modifiers[1].text = custom;
    formatname_modifier *list = formatname_get_modifiers();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list[0].marked);
    EXPECT_EQ(list[0].group, 7);
    EXPECT_EQ(list[1].text, custom);
    bool found = false;
    // Searched by text, because a row's place in the list depends on what is left out before it:
    // on this bare camera row 42 is missing, so row 45 moves to index 44. The loop relies on the
    // end row to stop.
    for (size_t i = 0; list[i].listed; ++i) found |= std::strcmp(list[i].text, "#b") == 0;
    EXPECT_TRUE(found);
    formatname_release_modifiers(list);
}

TEST_F(Catalogue, ClearingEveryRowLeavesOnlyTheEndRow) {
    full_camera();
    // Even with everything present on the camera, no row may come through without its flag.
    for (formatname_modifier &m : formatname_modifiers) m.listed = false;
    formatname_modifier *list = formatname_get_modifiers();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list[0].listed);
    formatname_release_modifiers(list);
}

TEST_F(Catalogue, ListingEveryRowFillsTheWholeList) {
    full_camera();
    for (formatname_modifier &m : formatname_modifiers) m.listed = true;
    // Row 94 is now listed as well and has a condition that full_camera does not meet.
    sc_stub_set_text("DN_IS1", "DAYNIGHT", "day");
    // Under AddressSanitizer this also shows the list has room for the
    // end row behind all 111 rows.
    formatname_modifier *list = formatname_get_modifiers();
    ASSERT_NE(list, nullptr);
    // With no row left out, an entry's index in the list equals its row number.
    for (int r = 0; r < FORMATNAME_MODIFIER_COUNT; ++r) {
        EXPECT_TRUE(list[r].listed) << r;
        EXPECT_EQ(list[r].text, formatname_modifiers[r].text) << r;
    }
    // Index 111, one behind the last row, is the end row.
    EXPECT_FALSE(list[FORMATNAME_MODIFIER_COUNT].listed);
    formatname_release_modifiers(list);
}

// Passes by returning; there is nothing to compare.
TEST_F(Catalogue, ReleaseAcceptsNull) { formatname_release_modifiers(nullptr); }

}  // namespace
