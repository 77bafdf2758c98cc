// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// What the tree says of itself in more than one place: the sections of
// the whole offer, written once with the rows and copied into the header
// and the JSON reference.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "expand/row.h"

namespace {

std::string read_text(const std::string &path) {
    std::ifstream in(std::string(FORMATNAME_SOURCE_DIR) + "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The texts of the sections of the whole offer, in their order.
std::vector<std::string> offer_sections() {
    std::vector<std::string> names;
    for (auto s = fn::section::time; s != fn::section::unexpanded; s = static_cast<fn::section>(static_cast<int>(s) + 1))
        names.emplace_back(fn::section_name(s));
    return names;
}

// Every match of the first group of `pattern` in `text`, in order.
std::vector<std::string> matches(const std::string &text, const std::string &pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

// The part of `text` from `start` to the next `end`, or "" when there is
// no `start`.
std::string between(const std::string &text, const std::string &start, const std::string &end) {
    const size_t a = text.find(start);
    if (a == std::string::npos) return "";
    const size_t b = text.find(end, a + start.size());
    return text.substr(a + start.size(), b == std::string::npos ? std::string::npos : b - a - start.size());
}

// A section of the whole offer added to the rows and not to a copy, or a
// copy that lists one the rows do not have, fails here.
TEST(House, SectionCopiesAreTheRowsSections) {
    struct copy {
        const char *path, *start, *end, *pattern;
    };
    const copy copies[] = {
        {"include/formatname.h", "const char *section; /*", "*/", R"re("([^"]+)")re"},
        {"docs/json.md", "`codes` in sections (", ")", "`([^`]+)`"},
    };
    for (const copy &c : copies) {
        const std::string text = read_text(c.path);
        ASSERT_FALSE(text.empty()) << c.path;
        // A name broken over two lines of a comment is one name.
        const std::string list = std::regex_replace(between(text, c.start, c.end), std::regex(R"(\s*\n\s*\*?\s*)"), " ");
        ASSERT_FALSE(list.empty()) << c.path << " has no list after " << c.start;
        EXPECT_EQ(matches(list, c.pattern), offer_sections()) << c.path;
    }
}

}  // namespace
