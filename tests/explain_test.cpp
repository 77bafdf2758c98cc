// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Explaining a template: its elements as the engine reads them, with spans
// in bytes and UTF-16 units, its findings with their severities, the
// preview, and the whole offer of codes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "check/check.h"
#include "formatname.h"

namespace {

// Releases through the library's own free function instead of delete. Because ownership sits in a
// unique_ptr, a test that leaves early on a failed ASSERT still frees its explanation, and the
// deleter is not run for a null pointer.
struct explanation_deleter {
    void operator()(formatname_explanation *x) const { formatname_explanation_free(x); }
};
using explanation = std::unique_ptr<formatname_explanation, explanation_deleter>;

// Passes the template as a C string, so an embedded NUL ends it there. The caller owns the result.
// Without a context there is no preview, which the preview test relies on.
explanation explain(const std::string &tmpl, const char *keep = nullptr, formatname_context *ctx = nullptr,
                    const formatname_instant *when = nullptr) {
    return explanation(formatname_explain(tmpl.c_str(), keep, ctx, when));
}

// Cuts a span out of the whole template, so flag and argument spans must count from the template's
// start, not from their element. A zero-length span gives "", but a position past the end makes
// substr throw.
std::string bytes(const std::string &tmpl, const formatname_span &s) { return tmpl.substr(s.position, s.length); }

// One element as a test writes it: kind, bytes, UTF-16 position and
// length, the code described (or ""), flags and argument as text.
struct seen {
    int kind;
    std::string text;
    size_t position_utf16, length_utf16;
    std::string code, flags, argument;
    // Defaults to false so that the table rows can leave it out; rows for modifiers named in keep
    // set it to true.
    bool kept = false;
    // Compares member by member, so a row must match in kind, text, UTF-16 numbers, code, flags,
    // argument and kept alike.
    bool operator==(const seen &) const = default;
};

// GoogleTest finds this by argument lookup and prints both vectors with it when a comparison
// fails, so a mismatch reads as elements and not as raw bytes.
std::ostream &operator<<(std::ostream &os, const seen &e) {
    return os << "{" << formatname_element_kind_name(e.kind) << " '" << e.text << "' u16 " << e.position_utf16 << "+"
              << e.length_utf16 << " code '" << e.code << "' flags '" << e.flags << "' argument '" << e.argument
              << "'" << (e.kept ? " kept" : "") << "}";
}

constexpr int text = FORMATNAME_ELEMENT_TEXT;
constexpr int time_code = FORMATNAME_ELEMENT_TIME_CODE;
constexpr int modifier = FORMATNAME_ELEMENT_MODIFIER;

// Flattens an explanation into comparable rows that own their strings, so they outlive the
// explanation freed on return. The null case is an EXPECT followed by a plain return because
// ASSERT cannot be used in a function that returns a value.
std::vector<seen> elements(const std::string &tmpl, const char *keep = nullptr) {
    explanation x = explain(tmpl, keep);
    EXPECT_NE(x, nullptr);
    std::vector<seen> v;
    if (x == nullptr) return v;
    for (size_t i = 0; i < x->element_count; ++i) {
        const formatname_element &e = x->elements[i];
        // The byte span is checked through the text it cuts out, the UTF-16 span as numbers. A
        // missing description becomes "", which is what text and unknown codes have in the tables.
        v.push_back({e.kind, bytes(tmpl, e.span), e.span.position_utf16, e.span.length_utf16,
                     e.description ? e.description->code : "", bytes(tmpl, e.flags), bytes(tmpl, e.argument),
                     e.kept});
    }
    return v;
}

struct element_case {
    std::string tmpl;
    const char *keep;
    std::vector<seen> want;
};

TEST(Explain, ReadsEveryElementAsTheEngineDoes) {
    const element_case cases[] = {
        // Non-ASCII text before a code with an argument: the bytes and the
        // browser's string positions part.
        {"café_#TC12x", nullptr,
         {{text, "café_", 0, 5, "", "", ""}, {modifier, "#TC12", 5, 5, "#TC", "", "12"}, {text, "x", 10, 1, "", "", ""}}},
        // Flags, widths and E/O forms belong to the '%' code.
        {"%-d%Ey%_5H%%", nullptr,
         {{time_code, "%-d", 0, 3, "%d", "-", ""},
          {time_code, "%Ey", 3, 3, "%Ey", "E", ""},
          {time_code, "%_5H", 6, 4, "%H", "_5", ""},
          {time_code, "%%", 10, 2, "%%", "", ""}}},
        {"%#Z%010Y%OH%x", nullptr,
         {{time_code, "%#Z", 0, 3, "%Z", "#", ""},
          {time_code, "%010Y", 3, 5, "%Y", "010", ""},
          {time_code, "%OH", 8, 3, "%OH", "O", ""},
          {time_code, "%x", 11, 2, "%x", "", ""}}},
        {"#XMP1_#s", nullptr,
         {{modifier, "#XMP1", 0, 5, "#XM", "", "P1"}, {text, "_", 5, 1, "", "", ""}, {modifier, "#s", 6, 2, "#s", "", ""}}},
        {"#JA12#D3#U1#av#dn", nullptr,
         {{modifier, "#JA12", 0, 5, "#JA", "", "12"},
          {modifier, "#D3", 5, 3, "#D", "", "3"},
          {modifier, "#U1", 8, 3, "#U", "", "1"},
          {modifier, "#av", 11, 3, "#av", "", ""},
          {modifier, "#dn", 14, 3, "#dn", "", ""}}},
        // Kept modifiers stay as written, without an argument.
        {"#s#TC1", "sT",
         {{modifier, "#s", 0, 2, "#s", "", "", true}, {modifier, "#T", 2, 2, "#TC", "", "", true},
          {text, "C1", 4, 2, "", "", ""}}},
        // What the engine takes of unfinished and malformed modifiers, and
        // the code a page shows for it.
        {"#TC", nullptr, {{modifier, "#T", 0, 2, "#TC", "", ""}, {text, "C", 2, 1, "", "", ""}}},
        {"#TC0", nullptr, {{modifier, "#TC0", 0, 4, "#TC", "", "0"}}},
        {"#TX1", nullptr, {{modifier, "#TX1", 0, 4, "", "", ""}}},
        {"#q#", nullptr, {{modifier, "#q", 0, 2, "", "", ""}, {modifier, "#", 2, 1, "", "", ""}}},
        {"#WB", nullptr, {{modifier, "#W", 0, 2, "#WB", "", ""}, {text, "B", 2, 1, "", "", ""}}},
        {"#PWR:mom", nullptr, {{modifier, "#P", 0, 2, "#P", "", ""}, {text, "WR:mom", 2, 6, "", "", ""}}},
        {"##x", nullptr, {{modifier, "##", 0, 2, "##", "", ""}, {text, "x", 2, 1, "", "", ""}}},
        // strftime leaves unknown codes; the engine reads on after two.
        {"%5q%", nullptr,
         {{time_code, "%5", 0, 2, "", "5", ""}, {text, "q", 2, 1, "", "", ""}, {time_code, "%", 3, 1, "", "", ""}}},
        {"%-", nullptr, {{time_code, "%-", 0, 2, "", "-", ""}}},
        // A character of four bytes is two UTF-16 units; a byte that is not
        // UTF-8 is one.
        {"\xf0\x9f\x98\x80#s\xff#e", nullptr,
         {{text, "\xf0\x9f\x98\x80", 0, 2, "", "", ""},
          {modifier, "#s", 2, 2, "#s", "", ""},
          {text, "\xff", 4, 1, "", "", ""},
          {modifier, "#e", 5, 2, "#e", "", ""}}},
        // The engine takes the first byte of a character after "#U": in
        // UTF-16 the element holds the whole character.
        {"#U\xc3\xa9x", nullptr, {{modifier, "#U\xc3", 0, 3, "#U", "", "\xc3"}, {text, "\xa9x", 3, 1, "", "", ""}}},
        // The same with the first byte of a character of four: the element
        // holds both of its units, and the text after it starts behind them.
        {"#U\xf0\x9f\x98\x80x", nullptr,
         {{modifier, "#U\xf0", 0, 4, "#U", "", "\xf0"}, {text, "\x9f\x98\x80x", 4, 1, "", "", ""}}},
        {"a#U\xf4\x8f\xbf\xbf", nullptr,
         {{text, "a", 0, 1, "", "", ""}, {modifier, "#U\xf4", 1, 4, "#U", "", "\xf4"},
          {text, "\x8f\xbf\xbf", 5, 0, "", "", ""}}},
        // An unknown code's flags and width stay inside its element.
        {"%-5q", nullptr, {{time_code, "%-", 0, 2, "", "-", ""}, {text, "5q", 2, 2, "", "", ""}}},
        {"-#e_#s", nullptr,
         {{text, "-", 0, 1, "", "", ""}, {modifier, "#e", 1, 2, "#e", "", ""}, {text, "_", 3, 1, "", "", ""},
          {modifier, "#s", 4, 2, "#s", "", ""}}},
        {"", nullptr, {}},
    };
    for (const element_case &c : cases) EXPECT_EQ(elements(c.tmpl, c.keep), c.want) << "template '" << c.tmpl << "'";
}

// Callback for the checker's walk: arg is the set to fill, and the second size is ignored because
// just the start offsets are compared.
void on_checked(void *arg, size_t offset, size_t) noexcept { static_cast<std::set<size_t> *>(arg)->insert(offset); }

// The elements cover the template without gap or overlap, and each '%'
// and '#' element starts where the checker reads one.
TEST(Explain, ElementsTileTheTemplateAndFollowTheChecker) {
    const std::string templates[] = {
        "/rec/%Y%m%d_%H%M%S_#e_#s.jpg", "%-d%_H%^a%#Z%010Y%Ey%OH%% %t #S", "#TC1 #TF12 #JC #JF #JA1 #JA12 #U1",
        "#D #D1 #D12 #XMP1 #XMD12 #x#y#z#Z#p#P", "#av#gl#Gh#hv#lv#ln #XMQ1 #XMP #JA #U0 #d #dx",
        "%5q %E %Oz %-#e #%#", std::string("a\0b", 3), "\xff\xfe\xc3(#\xe2\x82", "#TC\xc3\xa9#U\xf0\x9f\x98\x80",
    };
    for (const std::string &t : templates) {
        // Each template runs once with nothing kept and once with a keep list. The cast is needed
        // because a braced list must have a single element type, and a bare nullptr beside a
        // string literal has none.
        for (const char *keep : {static_cast<const char *>(nullptr), "sTe#"}) {
            explanation x = explain(t, keep);
            ASSERT_NE(x, nullptr);
            // Cuts the template at its first NUL, as the engine sees it: "a\0b" has three bytes
            // here but is held as "a", so the expected length is 1.
            const std::string held(t.c_str());
            EXPECT_EQ(x->length, held.size());
            std::set<size_t> checked;
            fn::walk_checked_elements(held.c_str(), keep, on_checked, &checked);
            std::set<size_t> coded;
            // Running ends of the elements read so far, in bytes and in UTF-16 units. Each element
            // must start exactly there: a larger start would be a gap, a smaller one an overlap.
            size_t at = 0, at16 = 0;
            for (size_t i = 0; i < x->element_count; ++i) {
                const formatname_element &e = x->elements[i];
                EXPECT_EQ(e.span.position, at) << held;
                EXPECT_EQ(e.span.position_utf16, at16) << held << " element " << i;
                // An empty element would pass the position checks without covering anything, so it
                // is ruled out separately.
                EXPECT_GT(e.span.length, 0u) << held;
                at += e.span.length;
                at16 += e.span.length_utf16;
                if (e.kind != FORMATNAME_ELEMENT_TEXT) coded.insert(e.span.position);
            }
            // The loop alone would not notice a tail left uncovered; the sums must also reach the
            // full length in both units.
            EXPECT_EQ(at, x->length) << held;
            EXPECT_EQ(at16, x->length_utf16) << held;
            // Set equality works both ways: it fails for an element the checker does not visit and
            // for one the explanation reads as text.
            EXPECT_EQ(coded, checked) << held;
        }
    }
}

// Holds kind and severity by name, which makes failures readable and runs the naming functions
// along the way.
struct finding_seen {
    std::string kind;
    std::string severity;
    size_t position, length, position_utf16, length_utf16;
    std::string code;
    bool operator==(const finding_seen &) const = default;
};

std::ostream &operator<<(std::ostream &os, const finding_seen &f) {
    return os << "{" << f.kind << " " << f.severity << " " << f.position << "+" << f.length << " u16 "
              << f.position_utf16 << "+" << f.length_utf16 << " '" << f.code << "'}";
}

std::vector<finding_seen> findings(const std::string &tmpl, const char *keep = nullptr) {
    explanation x = explain(tmpl, keep);
    EXPECT_NE(x, nullptr);
    std::vector<finding_seen> v;
    if (x == nullptr) return v;
    size_t errors = 0;
    for (size_t i = 0; i < x->finding_count; ++i) {
        const formatname_explained_finding &f = x->findings[i];
        // The severity stored in a finding must be the one its kind gives, so the two sources
        // cannot drift apart.
        EXPECT_EQ(f.severity, formatname_finding_severity(f.kind));
        // The comparison adds 1 for an error and 0 for advice.
        errors += f.severity == FORMATNAME_SEVERITY_ERROR;
        v.push_back({formatname_finding_name(f.kind), formatname_severity_name(f.severity), f.span.position,
                     f.span.length, f.span.position_utf16, f.span.length_utf16,
                     f.description ? f.description->code : ""});
    }
    // Advice must stay out of the count: "café_#TC" has two findings, unfinished and not-distinct,
    // but an error_count of 1.
    EXPECT_EQ(x->error_count, errors) << tmpl;
    return v;
}

struct finding_case {
    std::string tmpl;
    std::vector<finding_seen> want;
};

TEST(Explain, FindingsCarrySeverityAndBothSpans) {
    const finding_case cases[] = {
        {"/rec/#e_%Y%m%d_%H%M%S_#s.jpg", {}},
        // An empty template is an error, and only that.
        {"", {{"empty", "error", 0, 0, 0, 0, ""}}},
        {"/rec/%Y.jpg", {{"not-distinct", "advice", 11, 0, 11, 0, ""}}},
        {"café_#TC", {{"unfinished", "error", 6, 3, 5, 3, "#TC"}, {"not-distinct", "advice", 9, 0, 8, 0, ""}}},
        {"café_#TC0_#s", {{"malformed", "error", 6, 4, 5, 4, "#TC"}}},
        {"x_#F_%Q_#s", {{"unexpanded", "error", 2, 2, 2, 2, "#F"}, {"unknown-time-code", "error", 5, 2, 5, 2, ""}}},
        {"#PWR:mom_#s", {{"unexpanded", "error", 0, 8, 0, 8, "#PWR:mom"}}},
        // Bytes that are not UTF-8: one finding per run, in template order.
        {"caf\xe9_#s", {{"not-utf8", "advice", 3, 1, 3, 1, ""}}},
        {"\xff\xfe#F_#s\xc3", {{"not-utf8", "advice", 0, 2, 0, 2, ""}, {"unexpanded", "error", 2, 2, 2, 2, "#F"},
                                {"not-utf8", "advice", 7, 1, 7, 1, ""}}},
        {"-#e_#s", {}},
        // What UTF-8 is not, a unit per byte: encoded surrogates, overlong
        // forms, anything above U+10FFFF. Their neighbours are characters.
        {"\xed\xa0\x80_#s", {{"not-utf8", "advice", 0, 3, 0, 3, ""}}},
        {"a\xed\xbf\xbf_#s", {{"not-utf8", "advice", 1, 3, 1, 3, ""}}},
        {"\xed\x9f\xbf\xee\x80\x80_#s", {}},
        {"\xc0\xaf\xc1\xbf_#s", {{"not-utf8", "advice", 0, 4, 0, 4, ""}}},
        {"\xe0\x9f\xbf_#s", {{"not-utf8", "advice", 0, 3, 0, 3, ""}}},
        {"\xf0\x8f\xbf\xbf_#s", {{"not-utf8", "advice", 0, 4, 0, 4, ""}}},
        {"\xf4\x90\x80\x80_#s", {{"not-utf8", "advice", 0, 4, 0, 4, ""}}},
        {"\xf5\x80\x80\x80_#s", {{"not-utf8", "advice", 0, 4, 0, 4, ""}}},
        {"\xf4\x8f\xbf\xbf_#s", {}},
        {"\xf4\x8f\xbf\xbf_#s\xf4\x8f", {{"not-utf8", "advice", 7, 2, 5, 2, ""}}},
    };
    for (const finding_case &c : cases) EXPECT_EQ(findings(c.tmpl), c.want) << "template '" << c.tmpl << "'";
}

// The checker's findings, all of them and in its order, are the
// explanation's (bar the two kinds only an explanation has).
TEST(Explain, FindingsAreTheCheckersOwn) {
    // These templates are non-empty ASCII, so neither an empty nor a not-utf8 finding can come in
    // and shift the indexes compared below.
    for (const char *t : {"#F%Q#TC0#", "%Y#XMQ1#JA", "a#d#s", "#WB#AQCO2 %E"}) {
        // The loop below reads this array up to n, so a template added here must not give more
        // than 16 findings.
        formatname_finding f[16];
        const size_t n = formatname_check(t, nullptr, f, 16);
        explanation x = explain(t);
        ASSERT_NE(x, nullptr);
        // Must be an ASSERT: the loop indexes both arrays with one count.
        ASSERT_EQ(x->finding_count, n) << t;
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(x->findings[i].kind, f[i].kind) << t;
            EXPECT_EQ(x->findings[i].span.position, f[i].position) << t;
            EXPECT_EQ(x->findings[i].span.length, f[i].length) << t;
        }
    }
}

TEST(Explain, PreviewIsTheExpansionAndStoresNoNumber) {
    formatname_context *ctx = formatname_new("door", "1", "manual", nullptr);
    ASSERT_NE(ctx, nullptr);
    // Every complete case below expects 00041. If a preview used up a number, the second one would
    // already show 00042.
    formatname_set_sequence_number(ctx, 41);
    // Seconds since the epoch, in November 2023, and a fraction of 250000 that "%v" prints as 250.
    const formatname_instant when{1700000000, 250000};
    // A code this context cannot fill, as "#u" here, is expected to give an empty preview marked
    // incomplete, not a null one.
    struct {
        std::string tmpl;
        std::string preview;
        bool complete;
    } cases[] = {
        {"#e_%Y_%v_#s.jpg", "door_2023_250_00041.jpg", true},
        {"-#e_#s", "-door_00041", true},
        {"#u", "", false},
        // A name far longer than a path: the preview grows to hold it.
        {std::string(300000, 'a') + "#s", std::string(300000, 'a') + "00041", true},
    };
    // Keeps local-time conversion independent of the machine's zone. It is not restored, so tests
    // run later in the same process see UTC too.
    setenv("TZ", "UTC", 1);
    for (const auto &c : cases) {
        explanation x = explain(c.tmpl, nullptr, ctx, &when);
        ASSERT_NE(x, nullptr);
        ASSERT_NE(x->preview, nullptr);
        // Built from pointer and length, so preview_length is tested as well. The message is cut
        // to 20 characters because one template has over 300,000.
        EXPECT_EQ(std::string(x->preview, x->preview_length), c.preview) << c.tmpl.substr(0, 20);
        EXPECT_EQ(x->preview_complete, c.complete) << c.tmpl.substr(0, 20);
    }
    // Reads the number back after all previews, including the incomplete one.
    EXPECT_EQ(formatname_get_sequence_number(ctx), 41u);
    explanation none = explain("#e");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->preview, nullptr);
    formatname_free(ctx);
    // A null template yields null instead of an explanation, and freeing null is accepted.
    EXPECT_EQ(formatname_explain(nullptr, nullptr, nullptr, nullptr), nullptr);
    formatname_explanation_free(nullptr);
}

TEST(Explain, DescribesEveryFormTheEngineReads) {
    // Only the element at the start of the text counts, so "%_5H_#s" is described as "%H". A null
    // code means that no description is expected.
    const struct {
        const char *text;
        const char *code;
    } cases[] = {
        {"%-d", "%d"}, {"%_5H_#s", "%H"}, {"%Ey", "%Ey"}, {"%EY", "%EY"}, {"%Od", "%Od"},
        {"%x", "%x"},  {"%P", "%P"},      {"%n", "%n"},   {"%^a", "%a"},  {"#TC12x", "#TC"},
        {"%Q", nullptr}, {"%E", nullptr},  {"%-", nullptr}, {"#TX1", nullptr}, {"#q", nullptr},
    };
    for (const auto &c : cases) {
        const formatname_description *d = formatname_describe_at(c.text);
        if (c.code == nullptr) {
            EXPECT_EQ(d, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(d, nullptr) << c.text;
        EXPECT_STREQ(d->code, c.code) << c.text;
        EXPECT_STRNE(d->meaning, "") << c.text;
    }

    // Positions count from the start of the text passed in: "#TC12x" is an element of 5 bytes with
    // its argument "12" at 3. A text element stops before the next code, so "plain%Y" gives 5.
    formatname_element e{};
    ASSERT_TRUE(formatname_describe_element("#TC12x", nullptr, &e));
    EXPECT_EQ(e.kind, FORMATNAME_ELEMENT_MODIFIER);
    EXPECT_EQ(e.span.length, 5u);
    EXPECT_EQ(e.argument.position, 3u);
    EXPECT_EQ(e.argument.length, 2u);
    ASSERT_TRUE(formatname_describe_element("plain%Y", nullptr, &e));
    EXPECT_EQ(e.kind, FORMATNAME_ELEMENT_TEXT);
    EXPECT_EQ(e.span.length, 5u);
    // Empty text, null text and a null result pointer each return false.
    EXPECT_FALSE(formatname_describe_element("", nullptr, &e));
    EXPECT_FALSE(formatname_describe_element(nullptr, nullptr, &e));
    EXPECT_FALSE(formatname_describe_element("#e", nullptr, nullptr));
}

TEST(Explain, NamesOfKindsAndSeverities) {
    // Written out by hand, so a new finding kind needs its own row here to be tested.
    const struct {
        int kind;
        const char *name;
        int severity;
    } kinds[] = {
        {FORMATNAME_FINDING_UNEXPANDED, "unexpanded", FORMATNAME_SEVERITY_ERROR},
        {FORMATNAME_FINDING_MALFORMED, "malformed", FORMATNAME_SEVERITY_ERROR},
        {FORMATNAME_FINDING_UNKNOWN_TIME_CODE, "unknown-time-code", FORMATNAME_SEVERITY_ERROR},
        {FORMATNAME_FINDING_UNFINISHED, "unfinished", FORMATNAME_SEVERITY_ERROR},
        {FORMATNAME_FINDING_NOT_DISTINCT, "not-distinct", FORMATNAME_SEVERITY_ADVICE},
        {FORMATNAME_FINDING_EMPTY, "empty", FORMATNAME_SEVERITY_ERROR},
        {FORMATNAME_FINDING_NOT_UTF8, "not-utf8", FORMATNAME_SEVERITY_ADVICE},
    };
    for (const auto &k : kinds) {
        EXPECT_STREQ(formatname_finding_name(k.kind), k.name);
        EXPECT_EQ(formatname_finding_severity(k.kind), k.severity) << k.name;
        // "unknown finding" is the fallback text, so getting it would mean that the kind has no
        // explanation of its own.
        EXPECT_STRNE(formatname_finding_text(k.kind), "unknown finding") << k.name;
    }
    EXPECT_STREQ(formatname_severity_name(FORMATNAME_SEVERITY_ERROR), "error");
    EXPECT_STREQ(formatname_severity_name(FORMATNAME_SEVERITY_ADVICE), "advice");
    // 0 here, like 9 for element kinds below, stands for a value outside the known ones and must
    // give a name, not null.
    EXPECT_STREQ(formatname_severity_name(0), "unknown");
    EXPECT_STREQ(formatname_element_kind_name(FORMATNAME_ELEMENT_TIME_CODE), "time-code");
    EXPECT_STREQ(formatname_element_kind_name(9), "unknown");
}

TEST(ListAll, EveryExpandedCodeOnceWithItsSection) {
    const size_t n = formatname_list_all(nullptr, 0);
    std::vector<formatname_offer> offers(n);
    ASSERT_EQ(formatname_list_all(offers.data(), n), n);
    std::set<std::string> codes;
    for (const formatname_offer &o : offers) {
        ASSERT_NE(o.description, nullptr) << o.code;
        EXPECT_STREQ(o.description->code, o.code);
        EXPECT_STRNE(o.section, "") << o.code;
        EXPECT_TRUE(codes.insert(o.code).second) << o.code << " twice";
        // What a page inserts is one element, that of the code.
        const std::string insert(o.insert, o.insert_length);
        formatname_element e{};
        ASSERT_TRUE(formatname_describe_element(insert.c_str(), nullptr, &e)) << o.code;
        EXPECT_EQ(e.span.length, insert.size()) << o.code << ": " << insert;
        ASSERT_NE(e.description, nullptr) << o.code;
        EXPECT_STREQ(e.description->code, o.code);
        // Every offered code is clean in the template its description gives.
        if (o.description->example[0] != '\0') {
            formatname_finding f[2];
            EXPECT_EQ(formatname_check(o.description->example, nullptr, f, 2), 0u) << o.code;
        }
    }
    // Every catalogue row that the engine expands, and no other.
    for (int row = 0; row < FORMATNAME_MODIFIER_COUNT; ++row) {
        const formatname_description *d = formatname_describe_row(row);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(codes.count(d->code), d->example[0] != '\0' ? 1u : 0u) << d->code;
    }
    for (const char *code : {"#s", "#S", "%t", "%x", "%P"}) EXPECT_EQ(codes.count(code), 1u) << code;

    // Whether this camera offers a code of its table is what
    // formatname_get_modifiers() says of it, but for the sequence numbers,
    // which every camera expands and which are offered always; a code the
    // table has no row for is never in that list (its family's tests say
    // when it is offered).
    formatname_modifier *list = formatname_get_modifiers();
    ASSERT_NE(list, nullptr);
    std::set<std::string> listed;
    for (size_t i = 0; list[i].listed; ++i) listed.insert(list[i].text);
    formatname_release_modifiers(list);
    std::set<std::string> in_table;
    for (int row = 0; row < FORMATNAME_MODIFIER_COUNT; ++row) in_table.insert(formatname_describe_row(row)->code);
    for (const formatname_offer &o : offers) {
        if (in_table.count(o.code) == 1) {
            EXPECT_EQ(o.offered, listed.count(o.code) == 1 || std::string(o.section) == "sequence") << o.code;
        }
    }
    // The engine's own codes that no row of the table offers, and the
    // sequence numbers, offered on every camera.
    std::map<std::string, bool> offered;
    for (const formatname_offer &o : offers) offered[o.code] = o.offered;
    for (const char *code : {"%t", "%P", "%x", "%n"}) EXPECT_FALSE(offered[code]) << code;
    for (const char *code : {"#s", "#S"}) EXPECT_TRUE(offered[code]) << code;
    std::map<std::string, std::string> section;
    for (const formatname_offer &o : offers) section[o.code] = o.section;
    EXPECT_EQ(section["#s"], "sequence");
    EXPECT_EQ(section["%Y"], "time");
    EXPECT_EQ(section["#TC"], "temperature");
    EXPECT_EQ(section["#i"], "network");
    std::map<std::string, std::string> inserted;
    for (const formatname_offer &o : offers) inserted[o.code] = std::string(o.insert, o.insert_length);
    EXPECT_EQ(inserted["#TC"], "#TC1");
    EXPECT_EQ(inserted["#XM"], "#XMP1");
    EXPECT_EQ(inserted["%%"], "%%");
    EXPECT_EQ(inserted["%n"], "%n");

    formatname_offer few[3];
    EXPECT_EQ(formatname_list_all(few, 3), n);
    EXPECT_STREQ(few[0].code, offers[0].code);
}

}  // namespace
