// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The status cache stand-in (store, forced counts, query counts, loader),
// the query layer on top of it, and the bundled demo file.
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sources/statuscache_query.h"
#include "statuscache_fixture.h"
#include "test_support.h"

namespace {

using fnt::event_context;
using fnt::expand;

// Adds nothing to the fixture, but as a type of its own it groups these tests. The fixture clears
// the store before and after each one, so values, forced counts, query counts and recorded kinds
// all start afresh.
class StandIn : public fnt::status_cache_test {};

// Builds the list of pointers, ended by a null one, that sc_get_group takes, and returns its raw
// count; fn::query_group below instead gives only a yes or no. The pointers refer to the caller's
// items, not copies, so a field changed between two calls is seen by the second. An empty vector
// still gives a valid list that holds just the terminator.
int ask(const char *group, std::vector<sc_item> &items) {
    std::vector<sc_item *> list;
    for (sc_item &i : items) list.push_back(&i);
    list.push_back(nullptr);
    return sc_get_group(group, list.data(), 0);
}

TEST_F(StandIn, WritesValuesWithinTheRequestSize) {
    sc_stub_set_text("G", "TEXT", "hello");
    sc_stub_set_int("G", "INT", -12);
    sc_stub_set_uint("G", "UINT", 4000000000u);
    sc_stub_set_float("G", "FLOAT", 21.5f);
    int32_t pair[2] = {3, 35};
    sc_stub_set_bytes("G", "PAIR", pair, sizeof pair);

    char exact[6], cut[4], roomy[16];
    std::memset(roomy, 'x', sizeof roomy);
    int32_t i = 0;
    uint32_t u = 0;
    float f = 0;
    int32_t p[2] = {0, 0};
    std::vector<sc_item> items = {
        fn::request("TEXT", sizeof exact, exact), fn::request("TEXT", sizeof cut, cut),
        fn::request("TEXT", sizeof roomy, roomy), fn::request("INT", 4, &i),
        fn::request("UINT", 4, &u),               fn::request("FLOAT", 4, &f),
        fn::request("PAIR", 8, p),
    };
    EXPECT_EQ(ask("G", items), 7);
    EXPECT_STREQ(exact, "hello");
    EXPECT_STREQ(cut, "hel");
    EXPECT_EQ(std::string(roomy, 7), std::string("hello\0x", 7));
    EXPECT_EQ(i, -12);
    EXPECT_EQ(u, 4000000000u);
    EXPECT_EQ(f, 21.5f);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 35);

    // A number asked for with fewer bytes gets its first bytes only.
    uint8_t small[2] = {0, 0};
    // Four different bytes, compared below with the number's own memory rather than with fixed
    // values, so the check holds for either byte order.
    int32_t whole = 0x01020304;
    sc_stub_set_int("G", "WHOLE", whole);
    std::vector<sc_item> one = {fn::request("WHOLE", sizeof small, small)};
    EXPECT_EQ(ask("G", one), 1);
    EXPECT_EQ(std::memcmp(small, &whole, sizeof small), 0);
}

TEST_F(StandIn, CountsOnlyWhatItWrote) {
    sc_stub_set_text("G", "A", "a");
    char buf[4];
    // Just the first request can be met: the second names a key that is not stored, the third has
    // size 0 and the fourth has no destination. None of them turns the whole query into an error.
    std::vector<sc_item> items = {
        fn::request("A", sizeof buf, buf),
        fn::request("MISSING", sizeof buf, buf),
        fn::request("A", 0, buf),
        fn::request("A", sizeof buf, nullptr),
    };
    EXPECT_EQ(ask("G", items), 1);
    EXPECT_EQ(ask("NO GROUP", items), 0);
    // A list with nothing but its terminator is a valid query that writes 0 values, while a null
    // list gives -1.
    std::vector<sc_item> none;
    EXPECT_EQ(ask("G", none), 0);
    EXPECT_EQ(sc_get_group("G", nullptr, 0), -1);
    EXPECT_EQ(sc_get_group(nullptr, nullptr, 0), -1);

    sc_stub_remove("G", "A");
    std::vector<sc_item> a = {fn::request("A", sizeof buf, buf)};
    EXPECT_EQ(ask("G", a), 0);
}

TEST_F(StandIn, ForcedCountsAndQueryCounts) {
    sc_stub_set_text("G", "A", "a");
    // Starts as "zz" so that reading "a" later proves the value was written although the returned
    // count was forced to 7.
    char buf[4] = "zz";
    std::vector<sc_item> items = {fn::request("A", sizeof buf, buf)};
    sc_stub_force_count("G", 7);
    EXPECT_EQ(ask("G", items), 7);
    EXPECT_STREQ(buf, "a");  // still written
    sc_stub_force_count("EMPTY", 2);
    EXPECT_EQ(ask("EMPTY", items), 2);
    sc_stub_unforce("G");
    EXPECT_EQ(ask("G", items), 1);

    // Forced answers count as queries too: G was asked once while forced and once after, EMPTY
    // once.
    EXPECT_EQ(sc_stub_queries("G"), 2u);
    EXPECT_EQ(sc_stub_queries("EMPTY"), 1u);
    EXPECT_EQ(sc_stub_queries("NEVER"), 0u);
    EXPECT_EQ(sc_stub_last_kind("G", "A"), 0);
    items[0].kind = 3;
    ask("G", items);
    EXPECT_EQ(sc_stub_last_kind("G", "A"), 3);
    EXPECT_EQ(sc_stub_last_kind("G", "B"), -1);

    sc_stub_clear();
    EXPECT_EQ(sc_stub_queries("G"), 0u);
    EXPECT_EQ(sc_stub_last_kind("G", "A"), -1);
    EXPECT_EQ(ask("EMPTY", items), 0);  // the forced count is gone too
}

TEST_F(StandIn, QueryGroupTakesOnlyTheExactCount) {
    int32_t a = 0, b = 0;
    sc_stub_set_int("PAIR_1", "A", 1);
    sc_stub_set_int("PAIR_1", "B", 2);
    sc_item items[] = {fn::request("A", 4, &a), fn::request("B", 4, &b)};
    // This overload appends the number to the prefix, so "PAIR_" and 1 query the group "PAIR_1".
    EXPECT_TRUE(fn::query_group("PAIR_", 1, items));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // Two items are asked for, so 2 is the one count left out: an error, nothing, too few and too
    // many must all be refused, even though both values are stored.
    for (int forced : {-1, 0, 1, 3}) {
        SCOPED_TRACE(forced);
        sc_stub_force_count("PAIR_1", forced);
        EXPECT_FALSE(fn::query_group("PAIR_1", items));
    }
    sc_stub_unforce("PAIR_1");
    // The same refusal without forcing: one stored value for two requests gives a real count of 1.
    sc_stub_remove("PAIR_1", "B");
    EXPECT_FALSE(fn::query_group("PAIR_1", items));
}

TEST_F(StandIn, QueryGroupCarriesUpTo255Requests) {
    std::vector<int32_t> values(256, 0);
    std::vector<sc_item> items(256);
    // Sized up front because each request is given a c_str() pointer that is used later; growing
    // the vector could move the strings and leave those pointers dangling.
    std::vector<std::string> keys(256);
    for (size_t i = 0; i < 256; ++i) {
        keys[i] = "K" + std::to_string(i);
        sc_stub_set_int("MANY", keys[i].c_str(), static_cast<int32_t>(i));
        items[i] = fn::request(keys[i].c_str(), 4, &values[i]);
    }
    EXPECT_TRUE(fn::query_group("MANY", {items.data(), fn::max_requests}));
    EXPECT_EQ(values[254], 254);
    EXPECT_FALSE(fn::query_group("MANY", {items.data(), fn::max_requests + 1}));
    EXPECT_EQ(sc_stub_queries("MANY"), 1u);
}

TEST_F(StandIn, FanStatusIsClearedWithoutAnAnswer) {
    char status[fn::fan_status_size];
    // The fill, with the comparison over the whole array below, shows that every byte is cleared
    // and not just the first.
    std::memset(status, 'x', sizeof status);
    fn::query_fan_status(2, status);
    EXPECT_EQ(std::string(status, sizeof status), std::string(sizeof status, '\0'));
    EXPECT_EQ(sc_stub_queries("FAN_2"), 1u);
    sc_stub_set_text("FAN_2", "FAN STATUS", "ok");
    fn::query_fan_status(2, status);
    EXPECT_STREQ(status, "ok");
}

TEST_F(StandIn, LoaderReadsGroupsOfTypedValues) {
    fnt::test_root root;
    // The lines cover spaces around keys and values, a colon inside a text, an empty text, a CRLF
    // ending and a negative second number in a pair. The doubled backslashes put the escapes
    // themselves in the file for the loader to decode: \x41 followed by B names the group "AB".
    root.write("/sc.txt",
               "# comment\n"
               "\n"
               "[ONE]\n"
               "  TEXT = text:  some words: with a colon  \n"
               "EMPTY = text:\n"
               "INT = int:-12\r\n"
               "UINT = uint:4294967295\n"
               "FLOAT = float:21.5\n"
               "PAIR = pair:3, -35\n"
               "[AREA TEMPERATURES]\n"
               "\\x01 = pair:1,20\n"
               "\\xff = int:9\n"
               "[\\x41B]\n"
               "K = int:1\n");
    // Six values in ONE, two in AREA TEMPERATURES and one in AB; comments, blank lines and group
    // headers do not count.
    EXPECT_EQ(sc_stub_load_file(root.at("/sc.txt").c_str()), 9);

    char text[64], empty[4] = "zz";
    int32_t i = 0, p[2] = {0, 0}, area[2] = {0, 0}, last = 0, k = 0;
    uint32_t u = 0;
    float f = 0;
    std::vector<sc_item> one = {
        fn::request("TEXT", sizeof text, text), fn::request("EMPTY", sizeof empty, empty),
        fn::request("INT", 4, &i),              fn::request("UINT", 4, &u),
        fn::request("FLOAT", 4, &f),            fn::request("PAIR", 8, p),
    };
    EXPECT_EQ(ask("ONE", one), 6);
    EXPECT_STREQ(text, "some words: with a colon");
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(i, -12);
    EXPECT_EQ(u, 4294967295u);
    EXPECT_EQ(f, 21.5f);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], -35);
    std::vector<sc_item> areas = {fn::request("\x01", 8, area), fn::request("\xff", 4, &last)};
    EXPECT_EQ(ask("AREA TEMPERATURES", areas), 2);
    EXPECT_EQ(area[1], 20);
    EXPECT_EQ(last, 9);
    std::vector<sc_item> ab = {fn::request("K", 4, &k)};
    EXPECT_EQ(ask("AB", ab), 1);
}

TEST_F(StandIn, LoaderSkipsBadLines) {
    fnt::test_root root;
    // A line of over 5000 characters must be dropped whole. The query for LONG below would return
    // 1 if a shortened value had been stored.
    std::string overlong = "LONG = text:" + std::string(5000, 'x') + "\n";
    // BEFORE has no group yet, and the other lines up to GOOD each break the format or a range:
    // 2147483648 and -2147483649 lie one outside int32_t, 4294967296 one above uint32_t. The
    // result of 1 shows that a bad line neither counts nor stops the load.
    root.write("/sc.txt",
               "BEFORE = int:1\n"
               "[G]\n"
               "NO_TYPE = 12\n"
               "NO_EQUALS text:x\n"
               " = int:3\n"
               "ODD = blob:12\n"
               "JUNK = int:12x\n"
               "NOTHING = int:\n"
               "BIG = int:2147483648\n"
               "SMALL = int:-2147483649\n"
               "NEGATIVE = uint:-1\n"
               "HUGE = uint:4294967296\n"
               "FLOATJUNK = float:1.5y\n"
               "HALF = pair:1\n"
               "PAIRJUNK = pair:1,2,3\n" +
                   overlong +
                   "NUL = \\x00\n"
                   "GOOD = int:5\n");
    EXPECT_EQ(sc_stub_load_file(root.at("/sc.txt").c_str()), 1);
    int32_t v = 0;
    std::vector<sc_item> good = {fn::request("GOOD", 4, &v)};
    EXPECT_EQ(ask("G", good), 1);
    EXPECT_EQ(v, 5);
    char text[8];
    std::vector<sc_item> longline = {fn::request("LONG", sizeof text, text)};
    EXPECT_EQ(ask("G", longline), 0);

    // A file that cannot be opened gives -1, distinct from the 0 of a file without usable lines.
    EXPECT_EQ(sc_stub_load_file(root.at("/missing.txt").c_str()), -1);
    EXPECT_EQ(sc_stub_load_file(nullptr), -1);
}

// A host queries from several threads at once, each making groups the
// store has not seen yet while the others read a shared one.
TEST_F(StandIn, ThreadsQueryAndFillGroupsAtOnce) {
    constexpr int threads = 6;
    constexpr int groups_per_thread = 400;
    sc_stub_set_int("SHARED", "N", 7);
    std::atomic<int> wrong{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([t, &wrong] {
            for (int i = 0; i < groups_per_thread; ++i) {
                // The thread and pass numbers make each group private to one thread, so its first
                // query must find nothing and its query count must end at exactly 2. The stored
                // values differ as well, since i stays below 1000: thread 2 on pass 5 stores 2005.
                std::string group = "NEW_" + std::to_string(t) + "_" + std::to_string(i);
                int32_t value = -1;
                std::vector<sc_item> mine = {fn::request("V", 4, &value)};
                if (ask(group.c_str(), mine) != 0) ++wrong;  // not there yet
                sc_stub_set_int(group.c_str(), "V", t * 1000 + i);
                if (ask(group.c_str(), mine) != 1 || value != t * 1000 + i) ++wrong;
                int32_t shared = 0;
                std::vector<sc_item> common = {fn::request("N", 4, &shared)};
                if (ask("SHARED", common) != 1 || shared != 7) ++wrong;
                if (sc_stub_queries(group.c_str()) != 2u) ++wrong;
            }
        });
    }
    for (std::thread &th : pool) th.join();
    EXPECT_EQ(wrong.load(), 0);
    // 6 threads of 400 passes make 2400 queries of the shared group; an increment lost between
    // threads would show here. It is read after the joins, when no thread is still counting.
    EXPECT_EQ(sc_stub_queries("SHARED"), static_cast<unsigned>(threads * groups_per_thread));
}

// Every value line of the demo file loads, and templates that use it give
// what a developer trying it is told to expect.
TEST_F(StandIn, DemoFile) {
    std::ifstream in(FORMATNAME_DEMO_STATUSCACHE);
    ASSERT_TRUE(in.good());
    int value_lines = 0;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#' && line[0] != '[') ++value_lines;
    ASSERT_EQ(sc_stub_load_file(FORMATNAME_DEMO_STATUSCACHE), value_lines);

    event_context ctx(1);
    // Letters after a modifier are plain text: #TC1 gives "38.5 " with its own trailing space, and
    // the C that follows completes "38.5 C".
    struct {
        const char *tmpl;
        const char *expected;
    } rows[] = {
        {"#P (#p) pan #x tilt #y zoom #Zx/#z", "Entrance (3) pan -45.50 tilt +12.25 zoom 2.5x/3200"},
        {"#TC1C #TF2F", "38.5 C 69.8 F"},
        {"image #JC/#JF area1 #JA1 area2 #JA2 area12 #JA12", "image 24/75 area1 31 area2 N/A area12 45"},
        {"fan #U1, #dn", "fan running, day"},
        {"#D | #D2", "Cam 1 pan -45.50 | Lobby door"},
        {"#XMP1 on #XMD1", "{\"door\":\"open\"} on door/1"},
    };
    // Expands the rows directly because the fixture's check() clears the store before each row,
    // which would drop the loaded file.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.tmpl);
        auto e = expand(r.tmpl, ctx.get());
        EXPECT_EQ(e.text, r.expected);
    }
}

}  // namespace
