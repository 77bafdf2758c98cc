// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The descriptions of the codes: one for every catalogue row, examples the
// checker finds clean, and the same texts as the template reference in
// docs/templates.md, which is read at run time.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formatname.h"

namespace {

// Holds the description table against the modifier catalogue, the template checker and the written
// reference. The tests walk the rows by index, fetch each description and pass its code and
// example back through the lookup and check functions. The last one reads the Markdown tables,
// splitting lines with cells and codes and comparing each meaning with the rendered text. The
// catalogue is a writable global array shared by all tests, so a test that changes a row must put
// it back.
TEST(Descriptions, OneForEveryCatalogueRow) {
    for (int row = 0; row < FORMATNAME_MODIFIER_COUNT; ++row) {
        const formatname_description *d = formatname_describe_row(row);
        ASSERT_NE(d, nullptr) << "row " << row;
        EXPECT_STREQ(d->code, formatname_modifiers[row].text) << "row " << row;
        // Compares pointers: finding a description by its code must lead to the very entry found
        // by row, which also means that no two rows may share a code.
        EXPECT_EQ(formatname_describe(d->code), d) << d->code;
        EXPECT_STRNE(d->meaning, "") << d->code;
    }
    EXPECT_EQ(formatname_describe_row(-1), nullptr);
    // The count itself is the first index past the end.
    EXPECT_EQ(formatname_describe_row(FORMATNAME_MODIFIER_COUNT), nullptr);
    EXPECT_EQ(formatname_describe(nullptr), nullptr);
    EXPECT_EQ(formatname_describe("#q"), nullptr);
    EXPECT_EQ(formatname_describe("#T"), nullptr);
    ASSERT_NE(formatname_describe("%t"), nullptr);
}

// A row that a host changes keeps its description.
TEST(Descriptions, StayWithTheShippedRow) {
    const char *text = formatname_modifiers[45].text;
    formatname_modifiers[45].text = "#q";
    const formatname_description *d = formatname_describe_row(45);
    // Restored before the assertions, because a failing ASSERT_NE leaves the test at once and
    // later tests would then find "#q" in the shared row.
    formatname_modifiers[45].text = text;
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->code, "#b");
}

TEST(Descriptions, ExamplesAreCleanAndUseTheirCode) {
    for (int row = 0; row < FORMATNAME_MODIFIER_COUNT; ++row) {
        const formatname_description *d = formatname_describe_row(row);
        ASSERT_NE(d, nullptr);
        formatname_finding f[4];
        if (d->example[0] == '\0') {
            // Only a code that no modifier expands has no example, and the
            // checker says so of it.
            ASSERT_GE(formatname_check(d->code, nullptr, f, 4), 1u) << d->code;
            EXPECT_EQ(f[0].kind, FORMATNAME_FINDING_UNEXPANDED) << d->code;
            // Without an example there is nothing to search for the code, so the two checks below
            // are skipped.
            continue;
        }
        // The checker returns the number of findings, and zero means the example is clean.
        EXPECT_EQ(formatname_check(d->example, nullptr, f, 4), 0u) << d->code << " in " << d->example;
        EXPECT_NE(std::strstr(d->example, d->code), nullptr) << d->code << " in " << d->example;
    }
}

// The stems that need a number say which; "#TC0" leads to "#TC".
TEST(Descriptions, StemsNameTheirArgument) {
    for (const char *stem : {"#U", "#TC", "#TF", "#XM", "#JA"}) {
        const formatname_description *d = formatname_describe(stem);
        ASSERT_NE(d, nullptr) << stem;
        EXPECT_STRNE(d->argument, "") << stem;
        formatname_finding f[2];
        // Fatal on purpose: f is not initialised, so f[0] may only be read once at least one
        // finding is reported.
        ASSERT_GE(formatname_check(stem, nullptr, f, 2), 1u);
        EXPECT_EQ(f[0].kind, FORMATNAME_FINDING_UNFINISHED) << stem;
    }
    EXPECT_STREQ(formatname_describe_at("#TC0_#s")->code, "#TC");
    EXPECT_STREQ(formatname_describe_at("#XMQ1")->code, "#XM");
    // The longest code at the start of the text wins. "#PWR:avg" is matched whole, but without
    // ":avg" only "#P" is left to match.
    EXPECT_STREQ(formatname_describe_at("#PWR:avg")->code, "#PWR:avg");
    EXPECT_STREQ(formatname_describe_at("#PWR")->code, "#P");
    EXPECT_EQ(formatname_describe_at("#TX1"), nullptr);
    EXPECT_EQ(formatname_describe_at("plain"), nullptr);
    EXPECT_EQ(formatname_describe_at(nullptr), nullptr);
}

TEST(Descriptions, FindingKindsHaveStableNames) {
    const std::map<int, std::string> names = {
        {FORMATNAME_FINDING_UNEXPANDED, "unexpanded"},
        {FORMATNAME_FINDING_MALFORMED, "malformed"},
        {FORMATNAME_FINDING_UNKNOWN_TIME_CODE, "unknown-time-code"},
        {FORMATNAME_FINDING_UNFINISHED, "unfinished"},
        {FORMATNAME_FINDING_NOT_DISTINCT, "not-distinct"},
    };
    for (const auto &[kind, name] : names) EXPECT_EQ(formatname_finding_name(kind), name);
    EXPECT_STREQ(formatname_finding_name(0), "unknown");
    EXPECT_STREQ(formatname_finding_name(99), "unknown");
}

// ---------------------------------------------------------------------------
// The template reference (docs/templates.md)

std::vector<std::string> cells(const std::string &line) {
    std::vector<std::string> out;
    std::string cell;
    bool in_code = false;
    // Starts behind the leading bar. A bar inside backquotes belongs to its cell, so "| `a|b` | x
    // |" gives the two cells "`a|b`" and "x". The backquotes stay in for codes to find.
    for (size_t i = 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '`') in_code = !in_code;
        if (c == '|' && !in_code) {
            size_t b = cell.find_first_not_of(' ');
            size_t e = cell.find_last_not_of(' ');
            // A cell of blanks alone has no first character, and substr would throw on that
            // position, so it becomes an empty string.
            out.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
            cell.clear();
        } else {
            cell += c;
        }
    }
    // Text behind the last bar is dropped, so a row needs its closing bar for the last cell to
    // count.
    return out;
}

// A cell as the reader sees it, without the backquotes of code spans.
std::string rendered(const std::string &cell) {
    std::string out;
    for (char c : cell)
        if (c != '`') out += c;
    return out;
}

// The codes of a Code cell: code spans separated by commas; none when the
// cell holds plain words ("text", "keep list").
std::vector<std::string> codes(const std::string &cell) {
    std::vector<std::string> out;
    size_t i = 0;
    while ((i = cell.find('`', i)) != std::string::npos) {
        size_t end = cell.find('`', i + 1);
        if (end == std::string::npos) break;
        out.push_back(cell.substr(i + 1, end - i - 1));
        // Moves past the closing backquote. Otherwise it would be taken for the next opening one,
        // and "`#e`, `#s`" would yield the comma between the two codes.
        i = end + 1;
    }
    return out;
}

TEST(Descriptions, AreTheReference) {
    std::ifstream in(FORMATNAME_TEMPLATES_DOC);
    ASSERT_TRUE(in) << FORMATNAME_TEMPLATES_DOC;
    std::string line;
    bool in_reference = false;
    int code_col = -1;
    int gives_col = -1;
    std::set<std::string> seen;
    while (std::getline(in, line)) {
        // The reference runs from its own heading to the next heading of level two or three. "###
        // " does not begin with "## ", so the line below does not end it at once.
        if (line.rfind("### ", 0) == 0) in_reference = line == "### Reference";
        if (line.rfind("## ", 0) == 0) in_reference = false;
        if (!in_reference || line.rfind("|", 0) != 0) {
            // Any line outside a table forgets the columns, so the next table is read from its own
            // header.
            code_col = gives_col = -1;
            continue;
        }
        const std::vector<std::string> row = cells(line);
        // Both still at -1 means that no header has been recognised yet, so this row is searched
        // for the column titles and not compared.
        if (code_col < 0 && gives_col < 0) {
            for (size_t c = 0; c < row.size(); ++c) {
                if (row[c] == "Code") code_col = static_cast<int>(c);
                if (row[c] == "Gives") gives_col = static_cast<int>(c);
            }
            continue;
        }
        if (line.rfind("|---", 0) == 0 || code_col < 0 || gives_col < 0) continue;
        // Guards the indexing below against a row with fewer cells than its header.
        ASSERT_GT(row.size(), static_cast<size_t>(std::max(code_col, gives_col))) << line;
        for (const std::string &code : codes(row[code_col])) {
            const formatname_description *d = formatname_describe(code.c_str());
            // Codes without a description are passed over, and a code listed more than once is
            // compared at its first row only. The order of the two tests keeps undescribed codes
            // out of seen.
            if (d == nullptr || !seen.insert(code).second) continue;
            EXPECT_EQ(rendered(row[gives_col]), d->meaning) << "reference row of " << code;
        }
    }
    // Every catalogue row is in the reference.
    for (int row = 0; row < FORMATNAME_MODIFIER_COUNT; ++row)
        EXPECT_TRUE(seen.count(formatname_modifiers[row].text)) << formatname_modifiers[row].text
                                                                << " is missing from the reference";
    EXPECT_TRUE(seen.count("%t"));
}

}  // namespace
