// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Names that land: the findings of formatname_explain_with() for templates
// under each file system profile, the sizes against the destination, and a
// template longer than any destination.
#include <sys/time.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "context.h"
#include "expand/families.h"
#include "formatname.h"

namespace {

// "kind@position+length" of every finding, in order.
std::string findings_of(const formatname_explanation *x) {
    // A row can hold its whole expectation in one string this way. No findings give "", and two
    // findings on one code stay in the library's order, as in "makes-folders@0+2
    // refused-character@0+2". Positions and lengths count bytes of the template, not of the
    // expanded name.
    std::string out;
    for (size_t i = 0; i < x->finding_count; ++i) {
        const formatname_explained_finding &f = x->findings[i];
        if (!out.empty()) out += ' ';
        out += formatname_finding_name(f.kind);
        out += '@' + std::to_string(f.span.position) + '+' + std::to_string(f.span.length);
    }
    return out;
}

// Owns one explanation and frees it at the end of the scope, also when a failed ASSERT leaves the
// test early. A copy would free the same record twice, so each is built in place and never copied.
struct explained {
    formatname_explanation *x;
    ~explained() { formatname_explanation_free(x); }
};

formatname_explain_options options(int profile, size_t size = 0, formatname_context *ctx = nullptr,
                                   const formatname_instant *when = nullptr) {
    // The braces zero every field, so whatever is not set below counts as not given. A size of 0
    // stands for the library's own default, which the rows further down show to behave like 4096
    // bytes.
    formatname_explain_options o{};
    // The library reads only as much of the record as this size covers, so it must be set before
    // the record is passed on.
    o.struct_size = sizeof o;
    o.profile = profile;
    o.destination_size = size;
    o.ctx = ctx;
    o.when = when;
    return o;
}

constexpr int posix = FORMATNAME_PROFILE_POSIX;
constexpr int portable = FORMATNAME_PROFILE_PORTABLE;

// A template with the findings expected under each profile. A span covers the code as written, so
// "%-D" is 0+3 although its value is longer; an empty string means no finding at all.
struct row {
    std::string tmpl;
    const char *posix_findings;
    const char *portable_findings;
};

// No context is given, so codes are judged by what they can hold and not by a current value. In
// "/rec/%D/#t.jpg" the codes stand at 5 and 8 and the template ends at 14, where the finding about
// the whole name is put with length 0. A reserved name is matched without regard to case and up to
// its dot: "aux.txt" is reported as 5+3, while "CONSOLE" and "con#s" pass.
TEST(Landing, TemplatesUnderEachProfile) {
    const std::string part255(255, 'p');
    const std::string part256(256, 'p');
    // 85 characters of three bytes: 255 bytes, 85 units; 64 of four bytes:
    // 256 bytes, 128 units.
    std::string wide85, emoji64, units256;
    for (int i = 0; i < 85; ++i) wide85 += "\xe2\x82\xac";
    for (int i = 0; i < 64; ++i) emoji64 += "\xf0\x9f\x98\x80";
    // 128 characters make 512 bytes and 256 units. The last row takes the first 252 bytes of them,
    // 63 whole characters and 126 units; a cut that is not a multiple of four would leave a broken
    // character.
    for (int i = 0; i < 128; ++i) units256 += "\xf0\x9f\x98\x80";
    const row rows[] = {
        // The descriptions' own examples of codes that give folders, colons
        // and blanks.
        {"%D_#s", "makes-folders@0+2", "makes-folders@0+2"},
        {"%c_#s", "", "refused-character@0+2"},
        {"%T_#s", "", "refused-character@0+2"},
        {"%r_#s", "", "refused-character@0+2"},
        {"%x_#s", "makes-folders@0+2", "makes-folders@0+2"},
        {"%-D_#s", "makes-folders@0+3", "makes-folders@0+3"},
        {"#t_#s", "makes-folders@0+2", "makes-folders@0+2 refused-character@0+2"},
        {"#hv_#s", "makes-folders@0+3", "makes-folders@0+3"},
        {"/rec/%D/#t.jpg", "makes-folders@5+2 makes-folders@8+2 not-distinct@14+0",
         "makes-folders@5+2 makes-folders@8+2 refused-character@8+2 not-distinct@14+0"},
        {"#i_#s", "", "refused-character@0+2"},
        {"a%nb_#s", "control-character@1+2", "control-character@1+2"},
        // Kept as written: no value.
        {"%Y%m%d_%H%M%S_#s", "", ""},
        {"/rec/%Y/%m/%d/#e_#s.jpg", "", ""},
        // The template's own text.
        {"a:b_#s", "", "refused-character@1+1"},
        {"a\\b*c?_#s", "", "refused-character@1+1 refused-character@3+1 refused-character@5+1"},
        {"a<>|\"_#s", "", "refused-character@1+4"},
        {"a\tb_#s", "control-character@1+1", "control-character@1+1"},
        {"/rec/../x_#s", "dot-part@5+2", "dot-part@5+2"},
        {"./x_#s", "dot-part@0+1", "dot-part@0+1"},
        {"/rec/x./#s", "", "part-end@6+1"},
        {"/rec/x /#s", "", "part-end@6+1"},
        {"/rec/CON/#s", "", "reserved-name@5+3"},
        {"/rec/aux.txt/#s", "", "reserved-name@5+3"},
        {"/rec/lpt9/#s", "", "reserved-name@5+4"},
        {"/rec/LPT0/#s", "", ""},
        {"/rec/CONSOLE/#s", "", ""},
        {"/rec/con#s", "", ""},
        // Values from outside the camera's own events in a path: advice.
        {"/rec/#u_#s", "outside-value@5+2", "outside-value@5+2"},
        {"/rec/#XMP1_#s", "outside-value@5+5", "outside-value@5+5"},
        {"/rec/#D_#s", "outside-value@5+2", "outside-value@5+2"},
        {"#u_#s", "", ""},
        // Parts at and over 255 bytes, and 255 UTF-16 units.
        {"/rec/" + part255 + "/#s", "", ""},
        {"/rec/" + part256 + "/#s", "part-too-long@5+256", "part-too-long@5+256"},
        {"/rec/" + wide85 + "/#s", "", ""},
        {"/rec/" + emoji64 + "/#s", "part-too-long@5+256", "part-too-long@5+256"},
        {"/rec/" + units256.substr(0, 252) + "/#s", "", ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.tmpl);
        const formatname_explain_options p = options(posix), q = options(portable);
        explained a{formatname_explain_with(r.tmpl.c_str(), &p)};
        explained b{formatname_explain_with(r.tmpl.c_str(), &q)};
        // findings_of() reads through the pointer, so a null answer has to end the test here.
        ASSERT_NE(a.x, nullptr);
        ASSERT_NE(b.x, nullptr);
        EXPECT_EQ(findings_of(a.x), r.posix_findings);
        EXPECT_EQ(findings_of(b.x), r.portable_findings);
    }
}

// The checker's findings stay where they were, merged by position.
TEST(Landing, MergedWithTheOtherFindings) {
    // In "a:%D%q#Q" the colon is at 1, %D at 2, %q at 4 and #Q at 6, and the template ends at 8.
    // The findings must come out in that order, whichever check found them.
    const formatname_explain_options p = options(portable);
    explained x{formatname_explain_with("a:%D%q#Q", &p)};
    ASSERT_NE(x.x, nullptr);
    EXPECT_EQ(findings_of(x.x),
              "refused-character@1+1 makes-folders@2+2 unknown-time-code@4+2 unexpanded@6+2 not-distinct@8+0");
    // Five findings but four errors: the count leaves out findings that are not errors, so it
    // cannot be replaced by finding_count.
    EXPECT_EQ(x.x->error_count, 4u);
}

// Without a context, the template's own text is measured against the
// destination: a name is at least that long.
TEST(Landing, TheTemplatesTextAgainstTheDestination) {
    // The text may take the size less 2: 8 letters fit in 10 bytes, 9 do not. Size 0 acts as 4096,
    // so 4094 bytes pass, while 200 + 1 + 3894 = 4095 do not. The spans differ in what they count:
    // does-not-fit covers the written text alone, as in 0+9, while part-too-long covers the part
    // with its code, as in 3893 + 2 = 3895. In the last row 8192 bytes have room for the text, but
    // 4251 is too long for a path.
    struct size_row {
        std::string tmpl;
        size_t size;
        const char *findings;
    } rows[] = {
        {"abcdefgh#s", 10, ""},
        {"abcdefghi#s", 10, "does-not-fit@0+9"},
        {std::string(4094, 'a') + "#s", 0, "part-too-long@0+4096"},
        {std::string(200, 'a') + "/" + std::string(3893, 'b') + "#s", 0, "part-too-long@201+3895"},
        {std::string(200, 'a') + "/" + std::string(3894, 'b') + "#s", 0,
         "does-not-fit@0+4095 part-too-long@201+3896"},
        {std::string(250, 'a') + "/" + std::string(4000, 'b') + "#s", 8192,
         "name-too-long@0+4251 part-too-long@251+4002"},
    };
    for (const size_row &r : rows) {
        // The trace shows the first 20 bytes and the size, since a whole template of 4096 bytes
        // would bury the message.
        SCOPED_TRACE(r.tmpl.substr(0, 20) + "... " + std::to_string(r.size));
        const formatname_explain_options p = options(posix, r.size);
        explained x{formatname_explain_with(r.tmpl.c_str(), &p)};
        ASSERT_NE(x.x, nullptr);
        EXPECT_EQ(findings_of(x.x), r.findings);
    }
}

// With a context the preview is made in the destination's size, as the
// host's own call would make it, and cut where the expansion cuts it.
TEST(Landing, ThePreviewInTheDestination) {
    // This instant is in the middle of November 2023, so the year in the previews is 2023 in every
    // time zone.
    const formatname_instant when{1700000000, 0};
    // The options hold only the bare pointer, so the context must live until the last row has run.
    auto ctx = fnt::bare_context("event");
    struct preview_row {
        const char *tmpl;
        size_t size;
        const char *findings;
        const char *preview;
        bool complete;
    } rows[] = {
        // 15 characters need 17 bytes: the raw text stays 2 below.
        {"abc_#e_#s", 17, "", "abc_event_00001", true},
        {"abc_#e_#s", 16, "does-not-fit@7+2", "abc_event_", false},
        {"abc_#e_#s", 12, "does-not-fit@7+2", "abc_event_", false},
        {"abc_#e_#s", 11, "does-not-fit@6+1", "abc_event", false},
        {"abc_#e_#s", 6, "does-not-fit@4+2", "abc_", false},
        // The raw text fits, the formatted year does not.
        {"%Y_#e_#s", 17, "", "2023_event_00001", true},
        {"%Y_#e_#s", 16, "does-not-fit@6+2", "%Y_event_00001", false},
    };
    // A value goes in whole or not at all. "abc_event_00001" has 15 characters and needs size 17.
    // Size 16 leaves room for 14, so the five digits of #s at 7 are dropped and "abc_event_"
    // remains. Size 11 leaves room for 9, so the underscore at 6 is what fails. In the last row
    // "%Y_event_00001" has just the 14 characters allowed, but with the year written out it is 16
    // and needs a 17th byte for the NUL, so the preview keeps "%Y".
    for (const preview_row &r : rows) {
        SCOPED_TRACE(std::string(r.tmpl) + " in " + std::to_string(r.size));
        const formatname_explain_options p = options(posix, r.size, ctx.get(), &when);
        explained x{formatname_explain_with(r.tmpl, &p)};
        ASSERT_NE(x.x, nullptr);
        EXPECT_EQ(findings_of(x.x), r.findings);
        EXPECT_STREQ(x.x->preview, r.preview);
        EXPECT_EQ(x.x->preview_complete, r.complete);
    }
}

TEST(Landing, PreviewPartsAndWholeTooLong) {
    // An event name of 300 bytes is over the 255 of one part by itself, so the finding points at
    // #e wherever it stands: at 7 in the first template, at 10 in the second.
    auto ctx = fnt::bare_context(std::string(300, 'e').c_str());
    const formatname_instant when{1700000000, 0};
    const formatname_explain_options p = options(posix, 0, ctx.get(), &when);
    explained x{formatname_explain_with("/rec/a_#e_#s.jpg", &p)};
    ASSERT_NE(x.x, nullptr);
    EXPECT_EQ(findings_of(x.x), "part-too-long@7+2");
    explained y{formatname_explain_with("/rec/a_#s/#e/#s", &p)};
    EXPECT_EQ(findings_of(y.x), "part-too-long@10+2");
    // The destination is made large so that it does not cut the name before the path limit is
    // reached.
    const formatname_explain_options big = options(posix, 16384, ctx.get(), &when);
    // Each #e with its slash gives 301 bytes. Thirteen of them make 3913, and the next one, at 13
    // * 3 = 39, brings the name to 4213, past 4096: that is the code reported. Of the parts that
    // are too long only the first is named.
    explained z{formatname_explain_with("#e/#e/#e/#e/#e/#e/#e/#e/#e/#e/#e/#e/#e/#e/#s", &big)};
    EXPECT_EQ(findings_of(z.x), "part-too-long@0+2 name-too-long@39+2");
}

// With a context, a free text is looked at as it is now: an event name
// with a slash makes folders, unless the name rules take it away.
TEST(Landing, TheValuesOfThePreview) {
    // The slash, the tab and the colon come from one value, so their findings share the span of
    // #e, 5+2. The colon matters to the portable profile alone.
    auto ctx = fnt::bare_context("a/b\tc:d");
    const formatname_instant when{1700000000, 0};
    const formatname_explain_options p = options(posix, 0, ctx.get(), &when);
    const formatname_explain_options q = options(portable, 0, ctx.get(), &when);
    explained x{formatname_explain_with("/rec/#e_#s", &p)};
    EXPECT_EQ(findings_of(x.x), "makes-folders@5+2 control-character@5+2");
    explained y{formatname_explain_with("/rec/#e_#s", &q)};
    EXPECT_EQ(findings_of(y.x), "makes-folders@5+2 control-character@5+2 refused-character@5+2");
    // An event name, a template that uses it, and the findings under each profile.
    struct value_row {
        const char *event, *tmpl, *posix_findings, *portable_findings;
    } rows[] = {
        {"..", "/rec/#e/#s", "dot-part@5+2", "dot-part@5+2"},
        {".", "/rec/#e/#s", "dot-part@5+2", "dot-part@5+2"},
        {"..", "/rec/#e.x/#s", "", ""},
        {"door.", "/rec/#e/#s", "", "part-end@5+2"},
        {"door ", "/rec/x#e/#s", "", "part-end@6+2"},
        {"door ", "/rec/#ex/#s", "", ""},
        {"Aux", "/rec/#e/#s", "", "reserved-name@5+2"},
        {"Aux", "/rec/#e.jpg/#s", "", "reserved-name@5+2"},
        {"com1.txt", "/rec/#e/#s", "", "reserved-name@5+2"},
        {"Aux", "/rec/#ex/#s", "", ""},
    };
    // What counts is the finished part, value and neighbouring text together. "door " ends a part
    // in "/rec/x#e/", but with an x after it the blank is inside. "Aux" is reserved alone and
    // before ".jpg", not as "Auxx", and ".." followed by ".x" is an ordinary name.
    for (const value_row &r : rows) {
        SCOPED_TRACE(std::string(r.event) + " in " + r.tmpl);
        // The event is given when the context is made, so each row has its own.
        auto c = fnt::bare_context(r.event);
        const formatname_explain_options pp = options(posix, 0, c.get(), &when);
        const formatname_explain_options qq = options(portable, 0, c.get(), &when);
        explained a{formatname_explain_with(r.tmpl, &pp)};
        explained b{formatname_explain_with(r.tmpl, &qq)};
        EXPECT_EQ(findings_of(a.x), r.posix_findings);
        EXPECT_EQ(findings_of(b.x), r.portable_findings);
    }
    // This changes the context that p and q point to, so it must come after the explanations of
    // the raw event above. The slash, the tab and the colon each become an underscore, and the
    // findings disappear with them.
    ASSERT_TRUE(formatname_set_name_rules(ctx.get(), FORMATNAME_NAMES_PORTABLE));
    explained z{formatname_explain_with("/rec/#e_#s", &q)};
    EXPECT_EQ(findings_of(z.x), "");
    EXPECT_STREQ(z.x->preview, "/rec/a_b_c_d_00001");
}

TEST(Landing, TemplateLongerThanAnyDestination) {
    // With "#s" added the template is exactly FORMATNAME_LONGEST_TEMPLATE bytes, the longest that
    // is still taken apart. One more byte makes the other case.
    const std::string at_bound(FORMATNAME_LONGEST_TEMPLATE - 2, 'a');
    const std::string over = at_bound + "#s" + "x";
    const formatname_explain_options p = options(posix);
    explained a{formatname_explain_with((at_bound + "#s").c_str(), &p)};
    ASSERT_NE(a.x, nullptr);
    EXPECT_GT(a.x->element_count, 0u);
    explained b{formatname_explain_with(over.c_str(), &p)};
    ASSERT_NE(b.x, nullptr);
    // A template that is too long still gets a record and not a null pointer: its real length, one
    // error at 0+0, no elements and no preview. Callers must therefore expect a null preview.
    EXPECT_EQ(findings_of(b.x), "too-long@0+0");
    EXPECT_EQ(b.x->element_count, 0u);
    EXPECT_EQ(b.x->length, over.size());
    EXPECT_EQ(b.x->error_count, 1u);
    EXPECT_EQ(b.x->preview, nullptr);
}

// The record as a program built against an older header lays it out: the
// library reads no field past struct_size.
TEST(Landing, ShorterOptionsRecord) {
    struct {
        formatname_explain_options o;
        char poison[64];
    } r;
    // Every byte is filled first and only the fields of the short record are set afterwards. The
    // profile stays 0x5a bytes, so a library that read beyond struct_size would be working from
    // rubbish.
    std::memset(&r, 0x5a, sizeof r);
    // The record ends just before destination_size, so that field and whatever comes after it
    // count as absent.
    r.o.struct_size = offsetof(formatname_explain_options, destination_size);
    r.o.keep = nullptr;
    r.o.ctx = nullptr;
    r.o.when = nullptr;
    explained x{formatname_explain_with("%D_#s", &r.o)};
    ASSERT_NE(x.x, nullptr);
    EXPECT_EQ(findings_of(x.x), "makes-folders@0+2");
    // No options at all must give the same findings as the short record: both leave every later
    // field at its default.
    explained d{formatname_explain_with("%D_#s", nullptr)};
    EXPECT_EQ(findings_of(d.x), "makes-folders@0+2");
    // An unknown profile gives a null pointer and does not fall back to another profile; a null
    // template does the same.
    formatname_explain_options bad = options(7);
    EXPECT_EQ(formatname_explain_with("%D_#s", &bad), nullptr);
    EXPECT_EQ(formatname_explain_with(nullptr, nullptr), nullptr);
}

// The advice is put together from the finding and the description of the code, which is how it can
// name the code to replace. Without a description, or for a kind that does not exist, the answer
// is an empty string, so a caller can print it without a null check.
TEST(Landing, AdviceNamesWhatToWriteInstead) {
    const formatname_description *d = formatname_describe("%D");
    EXPECT_STREQ(formatname_finding_advice(FORMATNAME_FINDING_MAKES_FOLDERS, d),
                 "write %Y-%m-%d (or %y%m%d) instead of %D");
    EXPECT_STREQ(formatname_finding_advice(FORMATNAME_FINDING_REFUSED_CHARACTER, formatname_describe("%T")),
                 "write %H%M%S (or %H-%M-%S) instead of %T");
    EXPECT_NE(std::string(formatname_finding_advice(FORMATNAME_FINDING_OUTSIDE_VALUE, formatname_describe("#u")))
                  .find("name rules"),
              std::string::npos);
    EXPECT_STREQ(formatname_finding_advice(FORMATNAME_FINDING_UNEXPANDED, nullptr), "");
    EXPECT_STREQ(formatname_finding_advice(-1, nullptr), "");
}

// What a row can give, as the reference's table of names that land says
// it: "| `CODE` | WHAT | outside |".
std::string table_line(const fn::modifier_row &r) {
    std::string what;
    // This value is compared as a whole first; going through the bits would list the single words
    // instead of "anything".
    if (r.can_hold == fn::any_text) {
        what = "anything";
    } else {
        const std::pair<fn::holds, const char *> words[] = {
            {fn::holds::slash, "slash"},     {fn::holds::colon, "colon"},         {fn::holds::blank, "blank"},
            {fn::holds::control, "control"}, {fn::holds::non_ascii, "non-ASCII"}, {fn::holds::reserved, "reserved"}};
        // The words come in the order of the list above, whatever the order of the bits. A row
        // with slash and colon gives "slash, colon".
        for (const auto &[bit, word] : words)
            if (fn::has(r.can_hold, bit)) what += (what.empty() ? "" : ", ") + std::string(word);
    }
    // An empty last cell leaves two blanks between its bars, and the document has to have them
    // too, since the lines are compared byte for byte.
    return "| `" + std::string(r.code()) + "` | " + what + " | " + (r.from_outside ? "yes" : "") + " |";
}

TEST(Landing, TheReferenceTableIsTheRows) {
    // The expected table follows the order of all_rows and leaves out rows that hold nothing
    // special and are not from outside. A new or moved row therefore needs the same change in the
    // document.
    std::string want;
    for (const fn::modifier_row &r : fn::all_rows)
        if (r.can_hold != fn::holds::none || r.from_outside) want += table_line(r) + "\n";
    std::ifstream in(FORMATNAME_TEMPLATES_DOC);
    ASSERT_TRUE(in) << FORMATNAME_TEMPLATES_DOC;
    std::string line, have;
    bool in_table = false;
    while (std::getline(in, line)) {
        // The table is found by its exact header line. If that line is changed, nothing is
        // collected and the comparison fails, with the wanted rows in the message.
        if (line == "| Code | Can hold | From outside |") {
            in_table = true;
            std::getline(in, line);  // the separator
            continue;
        }
        // The first line that does not begin with a bar ends the table, so later tables in the
        // document are not read.
        if (in_table && line.rfind("|", 0) != 0) break;
        if (in_table) have += line + "\n";
    }
    EXPECT_EQ(have, want) << "docs/templates.md's table of what each code can give, from the rows:\n" << want;
}

}  // namespace
