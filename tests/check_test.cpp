// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The template checker: what it finds, where, and that it agrees with the
// engine on where each element ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatname.h"

namespace {

constexpr int unexpanded = FORMATNAME_FINDING_UNEXPANDED;
constexpr int malformed = FORMATNAME_FINDING_MALFORMED;
constexpr int unknown = FORMATNAME_FINDING_UNKNOWN_TIME_CODE;
constexpr int unfinished = FORMATNAME_FINDING_UNFINISHED;
// Concerns the template as a whole, so it is expected at the template's end with length 0.
constexpr int same_second = FORMATNAME_FINDING_NOT_DISTINCT;

// One finding reduced to what the tests compare, with position and length in bytes: in "#S#" the
// lone # at the end is {unfinished, 2, 1}.
struct found {
    int kind;
    size_t position;
    size_t length;
    // EXPECT_EQ on two vectors of findings needs this.
    bool operator==(const found &) const = default;
};

// GoogleTest prints findings through this operator when a case fails; without it a failure would
// show raw bytes.
std::ostream &operator<<(std::ostream &os, const found &f) {
    return os << "{" << f.kind << ", " << f.position << ", " << f.length << "}";
}

// Runs the checker with room for 16 findings and returns those written.
std::vector<found> check(const char *tmpl, const char *keep = nullptr) {
    formatname_finding out[16];
    size_t n = formatname_check(tmpl, keep, out, 16);
    std::vector<found> v;
    // The returned number counts findings beyond the room too, so it alone must not bound the
    // reading of out.
    for (size_t i = 0; i < n && i < 16; ++i) v.push_back({out[i].kind, out[i].position, out[i].length});
    return v;
}

// keep holds the letters after # that the caller leaves unexpanded on purpose: "#F #S" gives no
// finding with "F" kept. A kept letter does not help to tell names apart either, so "#s" with "s"
// kept still gives same_second.
struct check_case {
    const char *tmpl;
    const char *keep;
    std::vector<found> findings;
};

TEST(Check, FindsWhatWouldNotComeOutAsMeant) {
    // Most templates carry #S just to keep same_second out of the expected list; "#S", "%f" and
    // "#f" each suffice alone, while "%s" does not. The lengths show where reading goes on: "#Ux"
    // is malformed over 3 bytes, x included, but "#dx" over 2, which leaves the x as plain text.
    // Findings are expected in the order of their positions.
    const check_case cases[] = {
        // Clean templates.
        {"/rec/%Y%m%d_%H%M%S_#e_#s.jpg", nullptr, {}},
        {"/var/cache/recorder/#e/%Y-%m-%d/%H%M%S.%v_#s.jpg", nullptr, {}},
        {"#S", nullptr, {}},
        {"%f", nullptr, {}},
        {"#f", nullptr, {}},
        {"%-d%_H%^a%#Z%010Y%Ey%OH%% %t #S", nullptr, {}},
        {"#TC1 #TF12 #JC #JF #JA1 #JA12 #U1 #dn #D #D1 #D12 #XMP1 #XMD12 #x#y#z#Z#p#P #S", nullptr, {}},
        {"#av#gl#Gh#hv#lv#ln #i#m#M#n#E#e#t#w#u#N#c#r#R#b#B#v#V ## #S", nullptr, {}},
        // Nothing sets two names of one second apart.
        {"", nullptr, {{same_second, 0, 0}}},
        {"/rec/%Y%m%d_%H%M%S.jpg", nullptr, {{same_second, 22, 0}}},
        {"#s", "s", {{same_second, 2, 0}}},
        {"%s", nullptr, {{same_second, 2, 0}}},
        // Letters without a case, and catalogue names no case expands.
        {"#F#S", nullptr, {{unexpanded, 0, 2}}},
        {"#L #o #S", nullptr, {{unexpanded, 0, 2}, {unexpanded, 3, 2}}},
        {"#WB #WOS #S", nullptr, {{unexpanded, 0, 3}, {unexpanded, 4, 4}}},
        {"#AQPM10.0 #AQCO2 #S", nullptr, {{unexpanded, 0, 9}, {unexpanded, 10, 6}}},
        {"#PWR:avg #S", nullptr, {{unexpanded, 0, 8}}},
        {"#op #or #S", nullptr, {{unexpanded, 0, 3}, {unexpanded, 4, 3}}},
        {"#q #S", nullptr, {{unexpanded, 0, 2}}},
        {"#F #S", "F", {}},
        // Forms that give nothing.
        {"#TX1 #TC0 #S", nullptr, {{malformed, 0, 4}, {malformed, 5, 4}}},
        {"#U0 #S", nullptr, {{malformed, 0, 3}}},
        {"#Ux #S", nullptr, {{malformed, 0, 3}}},
        // Read in 64 bits and cut to 32, as the engine reads them: 2^32 is 0.
        {"#TC4294967296 #U4294967296 #S", nullptr, {{malformed, 0, 4}, {malformed, 14, 3}}},
        {"#JQ #JA05 #JAx #S", nullptr, {{malformed, 0, 2}, {malformed, 4, 3}, {malformed, 10, 3}}},
        {"#XMQ1 #XQ #XMPx #S", nullptr, {{malformed, 0, 4}, {malformed, 6, 3}, {malformed, 10, 5}}},
        {"#dx #S", nullptr, {{malformed, 0, 2}}},
        {"#ax #lq #S", nullptr, {{malformed, 0, 2}, {malformed, 4, 3}}},
        // Unknown time codes.
        {"%q %S", nullptr, {{unknown, 0, 2}, {same_second, 5, 0}}},
        {"%Ed %Oa #S", nullptr, {{unknown, 0, 3}, {unknown, 4, 3}}},
        {"%-#e #S", nullptr, {{unknown, 0, 3}}},
        {"%-%d #S", nullptr, {{unknown, 0, 3}}},
        // Templates that end inside an element.
        {"#S#", nullptr, {{unfinished, 2, 1}}},
        {"#S%", nullptr, {{unfinished, 2, 1}}},
        {"#S%-", nullptr, {{unfinished, 2, 2}}},
        {"#S#T", nullptr, {{unfinished, 2, 2}}},
        {"#S#TC", nullptr, {{unfinished, 2, 3}}},
        {"#S#J", nullptr, {{unfinished, 2, 2}}},
        {"#S#JA", nullptr, {{unfinished, 2, 3}}},
        {"#S#U", nullptr, {{unfinished, 2, 2}}},
        {"#S#d", nullptr, {{unfinished, 2, 2}}},
        {"#S#X", nullptr, {{unfinished, 2, 2}}},
        {"#S#XM", nullptr, {{unfinished, 2, 3}}},
        {"#S#XMP", nullptr, {{unfinished, 2, 4}}},
        {"#S#a", nullptr, {{unfinished, 2, 2}}},
        {"#S#l", nullptr, {{unfinished, 2, 2}}},
    };
    // The template is printed with a failure, as the loop would not otherwise tell which case it
    // was.
    for (const auto &k : cases) EXPECT_EQ(check(k.tmpl, k.keep), k.findings) << k.tmpl;
}

TEST(Check, CountsBeyondItsRoom) {
    formatname_finding one[1];
    // Four findings: one for each of the three elements and one because nothing tells two names of
    // a second apart. Only the first fits into the array.
    EXPECT_EQ(formatname_check("#F#L#W", nullptr, one, 1), 4u);
    EXPECT_EQ(one[0].kind, unexpanded);
    EXPECT_EQ(one[0].position, 0u);
    // With no room the array may be null, which gives a caller the number to allocate for.
    EXPECT_EQ(formatname_check("#F#L#W", nullptr, nullptr, 0), 4u);
    // A null template gives nothing at all, unlike an empty one, which still gives same_second.
    EXPECT_EQ(formatname_check(nullptr, nullptr, one, 1), 0u);
}

TEST(Check, DescribesEveryKind) {
    // A kind added without its own text would fall back to "unknown finding" and has to be added
    // to this list to be noticed.
    for (int kind : {unexpanded, malformed, unknown, unfinished, same_second})
        EXPECT_STRNE(formatname_finding_text(kind), "unknown finding");
    // Numbers that are no kind, below and above, still give a text and not null.
    EXPECT_STREQ(formatname_finding_text(0), "unknown finding");
    EXPECT_STREQ(formatname_finding_text(99), "unknown finding");
}

}  // namespace
