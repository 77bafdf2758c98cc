// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Name rules: hostile values through every family that gives text from
// data, under each rule; the template's own text is never touched, and a
// context without rules expands as it always did.
#include <sys/time.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_net.h"
#include "statuscache_fixture.h"
#include "test_support.h"

namespace {

using fnt::event_context;

// Where a family takes a value from, and what it puts around it.
struct family {
    const char *code;
    std::function<void(formatname_context *, const std::string &)> store;
    // What the family writes before the value in the same part
    // ("motion-begins-" of a description); "" when the value stands alone.
    const char *before = "";
};

const char description_list[] =
    "[EVENT_VALUES]\nstart=begins\nstop=ends\n[EVENT_DESCRIPTIONS]\nmotion=motion-%s-%s\n";

std::vector<family> families(fnt::test_root &root) {
    return {
        {"#e", [](formatname_context *c, const std::string &v) { fnt::set_text(c->event_name, v.c_str()); }},
        {"#t", [](formatname_context *c, const std::string &v) { fnt::set_text(c->trigger, v.c_str()); }},
        {"#w", [](formatname_context *c, const std::string &v) { fnt::set_text(c->motion_window, v.c_str()); }},
        {"#u", [](formatname_context *c, const std::string &v) { fnt::set_text(c->user_string, v.c_str()); }},
        {"#N", [](formatname_context *c, const std::string &v) { fnt::set_text(c->action_start_time, v.c_str()); }},
        {"#f", [](formatname_context *c, const std::string &v) {
             static std::string keep;
             keep = v;
             c->file_name = keep.c_str();
         }},
        {"#E",
         [&root](formatname_context *c, const std::string &v) {
             root.write("/etc/event_desc.list", description_list);
             fnt::set_text(c->trigger, "M1/x");
             fnt::set_text(c->motion_window, v.c_str());
         },
         "motion-begins-"},
        {"#n", [](formatname_context *, const std::string &v) { fnt::fake_hostname(v); }},
        {"#P",
         [](formatname_context *, const std::string &v) {
             sc_stub_set_text("PTZ_PRESET_IS1", "PRESET_NAME", v.c_str());
             sc_stub_set_int("PTZ_PRESET_IS1", "PRESET_NBR", 1);
         }},
        {"#dn", [](formatname_context *, const std::string &v) { sc_stub_set_text("DN_IS1", "DAYNIGHT", v.c_str()); }},
        {"#D", [](formatname_context *, const std::string &v) {
             sc_stub_set_text("DYNAMIC_TEXT_IS1", "DYNAMIC_TEXT", v.c_str());
         }},
        {"#XMP1",
         [](formatname_context *, const std::string &v) {
             sc_stub_set_text("MQTT_TOPIC_1", "PAYLOAD", v.c_str());
             sc_stub_set_text("MQTT_TOPIC_1", "DATA", "d");
         }},
        {"#XMD1",
         [](formatname_context *, const std::string &v) {
             sc_stub_set_text("MQTT_TOPIC_1", "PAYLOAD", "p");
             sc_stub_set_text("MQTT_TOPIC_1", "DATA", v.c_str());
         }},
        {"#ln", [](formatname_context *, const std::string &v) { sc_stub_set_text("LENS", "INFO", v.c_str()); }},
    };
}

// A value and what each rule makes of it, where it is a part of its own
// (alone) and where the family writes text before it in its part.
struct hostile {
    const char *value;
    const char *safe_alone, *portable_alone;
    const char *safe_after, *portable_after;
};

const hostile values[] = {
    {"a/../b", "a_.._b", "a_.._b", "a_.._b", "a_.._b"},
    {"..", "__", "__", "..", "__"},
    {".", "_", "_", ".", "_"},
    {"a\nb\rc\td", "a_b_c_d", "a_b_c_d", "a_b_c_d", "a_b_c_d"},
    {"\x1b[2J\x7f", "_[2J_", "_[2J_", "_[2J_", "_[2J_"},
    {"M1:/", "M1:_", "M1__", "M1:_", "M1__"},
    {"C:\\x*?\"<>|", "C:\\x*?\"<>|", "C__x______", "C:\\x*?\"<>|", "C__x______"},
    {"end. ", "end. ", "end__", "end. ", "end__"},
    {"con", "con", "_on", "con", "con"},
    {"LPT1.txt", "LPT1.txt", "_PT1.txt", "LPT1.txt", "LPT1.txt"},
    {"plain-name_1", "plain-name_1", "plain-name_1", "plain-name_1", "plain-name_1"},
};

class NameRules : public fnt::status_cache_test {
protected:
    void SetUp() override {
        fnt::status_cache_test::SetUp();
        fnt::reset_net_fakes();
    }
    void TearDown() override {
        fnt::reset_net_fakes();
        fnt::status_cache_test::TearDown();
    }

    std::string expand(const family &f, const std::string &value, int rules, const std::string &tmpl) {
        sc_stub_clear();
        fnt::reset_net_fakes();
        event_context ctx;
        f.store(ctx.get(), value);
        EXPECT_TRUE(formatname_set_name_rules(ctx.get(), rules));
        return fnt::expand(tmpl, ctx.get()).text;
    }

    fnt::test_root root;
};

TEST_F(NameRules, HostileValuesThroughEveryFamily) {
    for (const family &f : families(root)) {
        for (const hostile &h : values) {
            SCOPED_TRACE(std::string(f.code) + " with '" + h.value + "'");
            const std::string tmpl = std::string("/rec/") + f.code + "/x.jpg";
            const std::string before = f.before;
            const bool alone = before.empty();
            EXPECT_EQ(expand(f, h.value, FORMATNAME_NAMES_AS_IS, tmpl), "/rec/" + before + h.value + "/x.jpg");
            EXPECT_EQ(expand(f, h.value, FORMATNAME_NAMES_SAFE, tmpl),
                      "/rec/" + before + (alone ? h.safe_alone : h.safe_after) + "/x.jpg");
            EXPECT_EQ(expand(f, h.value, FORMATNAME_NAMES_PORTABLE, tmpl),
                      "/rec/" + before + (alone ? h.portable_alone : h.portable_after) + "/x.jpg");
        }
    }
}

// A value of 300 bytes, or as much of it as a family keeps: the rules
// change no clean value and no length.
TEST_F(NameRules, LongCleanValuesStayAsTheyAre) {
    const std::string value(300, 'v');
    for (const family &f : families(root)) {
        SCOPED_TRACE(f.code);
        const std::string tmpl = std::string("/rec/") + f.code + ".jpg";
        const std::string as_is = expand(f, value, FORMATNAME_NAMES_AS_IS, tmpl);
        EXPECT_EQ(expand(f, value, FORMATNAME_NAMES_SAFE, tmpl), as_is);
        EXPECT_EQ(expand(f, value, FORMATNAME_NAMES_PORTABLE, tmpl), as_is);
    }
}

// The template's own slashes, colons, dots and reserved names stay: the
// rules are for values. Parts are told by the template's slashes.
TEST_F(NameRules, TheTemplatesOwnTextIsKept) {
    struct row {
        const char *tmpl, *event, *as_is, *safe, *portable;
    } rows[] = {
        {"/a:b/../CON/#e", "x", "/a:b/../CON/x", "/a:b/../CON/x", "/a:b/../CON/x"},
        {"/rec/.#e/", ".", "/rec/../", "/rec/._/", "/rec/._/"},
        {"/rec/#e./", "x", "/rec/x./", "/rec/x./", "/rec/x./"},
        {"/rec/#e.jpg", "..", "/rec/...jpg", "/rec/...jpg", "/rec/...jpg"},
        {"/rec/#e#e/", ".", "/rec/../", "/rec/__/", "/rec/__/"},
        {"/rec/#e.txt", "aux", "/rec/aux.txt", "/rec/aux.txt", "/rec/_ux.txt"},
        {"#e##s#q", "a/b", "a/b#s#q", "a_b#s#q", "a_b#s#q"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.tmpl);
        event_context ctx;
        fnt::set_text(ctx->event_name, r.event);
        EXPECT_EQ(fnt::expand(r.tmpl, ctx.get()).text, r.as_is);
        ASSERT_TRUE(formatname_set_name_rules(ctx.get(), FORMATNAME_NAMES_SAFE));
        EXPECT_EQ(fnt::expand(r.tmpl, ctx.get()).text, r.safe);
        ASSERT_TRUE(formatname_set_name_rules(ctx.get(), FORMATNAME_NAMES_PORTABLE));
        EXPECT_EQ(fnt::expand(r.tmpl, ctx.get()).text, r.portable);
        ASSERT_TRUE(formatname_set_name_rules(ctx.get(), FORMATNAME_NAMES_AS_IS));
        EXPECT_EQ(fnt::expand(r.tmpl, ctx.get()).text, r.as_is);
    }
}

// A '%' of a value is no time code under the rules: "%D" of an event name
// would give two folders, "%n" a line end.
TEST_F(NameRules, PercentOfAValueStaysAPercent) {
    const struct timeval when{1700000000, 0};
    event_context ctx;
    fnt::set_text(ctx->event_name, "5%D%n%%");
    setenv("TZ", "UTC", 1);
    EXPECT_EQ(fnt::expand("%Y/#e", ctx.get(), 4096, &when).text, "2023/511/14/23\n%");
    ASSERT_TRUE(formatname_set_name_rules(ctx.get(), FORMATNAME_NAMES_SAFE));
    EXPECT_EQ(fnt::expand("%Y/#e", ctx.get(), 4096, &when).text, "2023/5%D%n%%");
    // Without a time nothing is formatted, and nothing doubled.
    EXPECT_EQ(fnt::expand("%Y/#e", ctx.get()).text, "%Y/5%D%n%%");
    // The doubled value must fit: "%Y/" and the value need 10 bytes of
    // raw text, doubled 13; in 11 the value does not fit.
    auto cut = fnt::expand("%Y/#e", ctx.get(), 13, &when);
    EXPECT_EQ(cut.result, 0);
    EXPECT_EQ(cut.text, "%Y/");
    // A dynamic text is one value: its own time codes are formatted, and
    // what they give goes through the rules.
    sc_stub_set_text("DYNAMIC_TEXT_IS1", "DYNAMIC_TEXT", "%D");
    EXPECT_EQ(fnt::expand("/rec/#D/", ctx.get(), 4096, &when).text, "/rec/11_14_23/");
}

// A value that did not fit leaves the raw text before it, as without rules,
// and what a family appended before its piece that did not fit is cleaned.
TEST_F(NameRules, OverflowLeavesNoUncleanValue) {
    event_context ctx;
    fnt::set_text(ctx->event_name, "a/b");
    ASSERT_TRUE(formatname_set_name_rules(ctx.get(), FORMATNAME_NAMES_SAFE));
    auto e = fnt::expand("#e#e#e", ctx.get(), 9);
    EXPECT_EQ(e.result, 0);
    EXPECT_EQ(e.text, "a_ba_b");
}

// A destination above 4096 bytes keeps its marks on the heap: the rules
// hold at its far end as at its start.
TEST_F(NameRules, LargeDestination) {
    event_context ctx;
    fnt::set_text(ctx->event_name, "..");
    ASSERT_TRUE(formatname_set_name_rules(ctx.get(), FORMATNAME_NAMES_SAFE));
    const std::string folders(9000, 'f');
    auto e = fnt::expand(folders + "/#e/#e_x", ctx.get(), 10000);
    EXPECT_EQ(e.text, folders + "/__/.._x");
    EXPECT_EQ(e.result, static_cast<int>(e.text.size()));
}

TEST_F(NameRules, RefusedArguments) {
    EXPECT_FALSE(formatname_set_name_rules(nullptr, FORMATNAME_NAMES_SAFE));
    event_context ctx;
    fnt::set_text(ctx->event_name, "a/b");
    EXPECT_FALSE(formatname_set_name_rules(ctx.get(), 3));
    EXPECT_FALSE(formatname_set_name_rules(ctx.get(), -1));
    EXPECT_EQ(fnt::expand("#e", ctx.get()).text, "a/b");
    // A context released with rules leaves none to the next one made at
    // the same address.
    {
        event_context other;
        ASSERT_TRUE(formatname_set_name_rules(other.get(), FORMATNAME_NAMES_SAFE));
    }
    event_context next;
    fnt::set_text(next->event_name, "c/d");
    EXPECT_EQ(fnt::expand("#e", next.get()).text, "c/d");
}

}  // namespace
