// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// What the tree says of itself in more than one place: the sections of
// the whole offer, written once with the rows and copied into the header
// and the JSON reference; the map of the inside, which names every source
// folder and every family.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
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

// A section of the whole offer added to the rows and not to the header's
// copy (the one that docs/json.md points to), or a copy that lists one the
// rows do not have, fails here.
TEST(House, SectionCopiesAreTheRowsSections) {
    struct copy {
        const char *path, *start, *end, *pattern;
    };
    const copy copies[] = {
        {"include/formatname.h", "const char *section; /*", "*/", R"re("([^"]+)")re"},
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

// The folders that hold C or C++ sources, relative to the tree, each with
// a '/' after it; under tests/ only the first level.
std::set<std::string> source_folders() {
    namespace fs = std::filesystem;
    const fs::path root(FORMATNAME_SOURCE_DIR);
    std::set<std::string> folders;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        const std::string first = relative.begin()->string();
        if (it->is_directory()) {
            const std::string name = it->path().filename().string();
            const bool deep_test = first == "tests" && std::distance(relative.begin(), relative.end()) > 2;
            // A build tree is no source folder, whatever its name (a
            // package build's obj-<triplet>/ among them).
            const bool build_tree = name.rfind("build", 0) == 0 || fs::exists(it->path() / "CMakeCache.txt");
            if (name[0] == '.' || build_tree || name == "node_modules" || deep_test)
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext == ".c" || ext == ".cpp" || ext == ".h") folders.insert(relative.parent_path().string() + "/");
    }
    return folders;
}

// The families joined in the rows, by their namespaces: own_codes, ptz, ...
std::set<std::string> families() {
    const std::string joined = between(read_text("src/expand/families.h"), "join_rows(", ");");
    const std::vector<std::string> names = matches(joined, R"((\w+)::\w+)");
    return {names.begin(), names.end()};
}

// A folder or a family added to the tree and not to its map fails here.
TEST(House, InternalsNamesEverySourceFolderAndFamily) {
    const std::string map = read_text("docs/internals.md");
    ASSERT_FALSE(map.empty());
    const std::set<std::string> folders = source_folders();
    EXPECT_TRUE(folders.count("src/expand/") == 1 && folders.count("tools/") == 1) << "the tree was not read";
    for (const std::string &folder : folders)
        EXPECT_NE(map.find("`" + folder), std::string::npos) << folder << " is not named in docs/internals.md";
    const std::set<std::string> joined = families();
    EXPECT_TRUE(joined.count("ptz") == 1 && joined.count("own_codes") == 1) << "the families were not read";
    for (const std::string &family : joined)
        EXPECT_TRUE(std::regex_search(map, std::regex("`" + family + R"(\.(h|cpp|\{h,cpp\})`)")))
            << "family " << family << " (src/expand/" << family << ".*) is not named in docs/internals.md";
    EXPECT_NE(read_text("README.md").find("(docs/internals.md)"), std::string::npos) << "README does not link it";
}

}  // namespace
