// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The checker and the engine read a template alike: over the fuzz corpora
// and generated templates, every '#' and '%' element the checker walks
// starts where the engine's walk takes one and spans exactly the characters
// the engine consumes for it.
#include <gtest/gtest.h>
#include <statuscache_control.h>
#include <sys/time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "check/check.h"
#include "expand/engine.h"
#include "expand/families.h"
#include "fake_datacache.h"
#include "formatname.h"
#include "test_support.h"

namespace {

using steps = std::vector<std::pair<size_t, size_t>>;

// The template whose steps are recorded; a dynamic text's nested walk has
// a template of its own and is left out.
const char *observed = nullptr;
steps *engine_steps = nullptr;

void on_engine_step(const char *tmpl, size_t offset, size_t consumed) noexcept {
    if (tmpl == observed) engine_steps->emplace_back(offset, consumed);
}

void on_checked_element(void *arg, size_t offset, size_t consumed) noexcept {
    static_cast<steps *>(arg)->emplace_back(offset, consumed);
}

std::string shown(const std::string &s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

class Agreement : public ::testing::Test {
protected:
    void SetUp() override {
        sc_stub_clear();
        // Every sensor value is there, so each sensor modifier renders and
        // takes its selector.
        device_.set_sensor_data({1234, -5, 28, 4000});
        device_.set_sensor_limits({0, 5000, -100, 100, -5, 500, 10, 1000000});
        optics_record optics{};
        optics.optics_value = 2.5f;
        device_.set_optics(optics);
        // A dynamic text with modifiers of its own: its nested walk must
        // not be taken for the template's.
        sc_stub_set_text("DYNAMIC_TEXT_IS1", "DYNAMIC_TEXT", "#x %Y #TC1 #D2");
        sc_stub_set_text("MQTT_TOPIC_1", "PAYLOAD", "open");
        sc_stub_set_text("MQTT_TOPIC_1", "DATA", "door");
        ctx_ = formatname_new("motion", "1", "M1:/", "Door");
        ASSERT_NE(ctx_, nullptr);
        fn::step_observer = on_engine_step;
    }
    void TearDown() override {
        fn::step_observer = nullptr;
        formatname_free(ctx_);
        sc_stub_clear();
    }

    // The first template of `templates` on which the two walks differ,
    // with both walks shown; empty when they agree on all of them.
    std::string first_disagreement(const std::vector<std::string> &templates, const char *keep) {
        const struct timeval when = {1700000000, 250000};
        std::vector<char> dst(1 << 16);
        for (const std::string &tmpl : templates) {
            steps engine;
            steps checker;
            observed = tmpl.c_str();
            engine_steps = &engine;
            formatstring_full(dst.data(), dst.size(), tmpl.c_str(), ctx_, &when, keep);
            observed = nullptr;
            fn::walk_checked_elements(tmpl.c_str(), keep, on_checked_element, &checker);
            if (engine != checker) {
                std::string why = "'" + shown(tmpl) + "' keep '" + (keep ? keep : "(none)") + "': engine";
                for (auto [at, n] : engine) why += " " + std::to_string(at) + "+" + std::to_string(n);
                why += ", checker";
                for (auto [at, n] : checker) why += " " + std::to_string(at) + "+" + std::to_string(n);
                return why;
            }
        }
        return "";
    }

    fnt::test_root root_;
    fnt::fake_datacache device_{root_};
    formatname_context *ctx_ = nullptr;
};

const char *const keep_lists[] = {nullptr, "s", "D#", "TJUXdaglD", "%"};

// Every file of the corpora, read from each of its offsets up to the next
// NUL: the engine corpus holds templates behind their setup bytes.
std::vector<std::string> corpus_templates() {
    std::vector<std::string> out;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(FORMATNAME_CORPUS_DIR)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t from = 0; from < bytes.size(); ++from) {
            const size_t end = bytes.find('\0', from);
            out.push_back(bytes.substr(from, end == std::string::npos ? std::string::npos : end - from));
        }
    }
    return out;
}

TEST_F(Agreement, OverTheFuzzCorpora) {
    const std::vector<std::string> templates = corpus_templates();
    ASSERT_GT(templates.size(), 100u) << "the corpora in " << FORMATNAME_CORPUS_DIR << " are missing";
    for (const char *keep : keep_lists) EXPECT_EQ(first_disagreement(templates, keep), "");
}

// Templates built from the pieces the modifiers' forms are made of, so
// that every path of every reader is met, at the end of the template too.
TEST_F(Agreement, OverGeneratedTemplates) {
    static const char *const pieces[] = {
        "#",  "%",  "T",  "C",  "F",  "J",  "A",  "U",  "X",  "M",   "P",    "D",  "d",  "n",  "a",
        "g",  "G",  "h",  "l",  "v",  "s",  "S",  "f",  "t",  "E",   "x",    "q",  "W",  "0",  "1",
        "9",  "12", "05", "0x", "08", "-1", " ", "+", "\t", "99999999999", "4294967296", "E", "O", "_",
        "#T", "#J", "#X", "#XM", "#U", "#D", "#d", "#a", "#l", "%E", "%-", "%0", "##", "#PWR:", "\x80",
    };
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> count(0, 9);
    std::vector<std::string> templates;
    for (int i = 0; i < 40000; ++i) {
        std::string t;
        for (int k = count(random); k > 0; --k) t += pieces[piece(random)];
        templates.push_back(t);
    }
    for (const char *keep : keep_lists) EXPECT_EQ(first_disagreement(templates, keep), "");
}

// The hook itself sees what it should: a modifier, a time code, "##" and
// the lone '#' at the end, and nothing of a dynamic text's own walk.
TEST_F(Agreement, ObservesTheWalk) {
    const std::vector<std::string> one = {"a#TC12x%Y##b#D#"};
    steps engine;
    observed = one[0].c_str();
    engine_steps = &engine;
    std::vector<char> dst(4096);
    formatstring_full(dst.data(), dst.size(), one[0].c_str(), ctx_, nullptr, nullptr);
    observed = nullptr;
    EXPECT_EQ(engine, (steps{{1, 5}, {7, 2}, {9, 2}, {12, 2}, {14, 1}}));
    EXPECT_EQ(first_disagreement(one, nullptr), "");
}

// The dispatch takes the reader and the handler of a letter from its rows:
// every row of a letter must name the same ones, and a row the dispatch
// does not see names none.
TEST(Rows, OneReaderAndHandlerPerLetter) {
    for (const fn::modifier_row &a : fn::all_rows) {
        SCOPED_TRACE(a.description.code);
        if (a.letter() == 0) {
            EXPECT_EQ(a.read, nullptr);
            EXPECT_EQ(a.expand, nullptr);
            continue;
        }
        EXPECT_NE(a.read, nullptr);
        EXPECT_NE(a.expand, nullptr);
        for (const fn::modifier_row &b : fn::all_rows) {
            if (b.letter() != a.letter()) continue;
            EXPECT_EQ(a.read, b.read) << b.description.code;
            EXPECT_EQ(a.expand, b.expand) << b.description.code;
        }
    }
}

}  // namespace
