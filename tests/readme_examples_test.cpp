// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The examples of the template reference in docs/templates.md and of the
// README's tour, expanded row by row under the conditions the reference
// states above its tables.
//
// The documents are read at run time, so a row that is edited, added or no
// longer matches the library fails here. A row whose cells cannot be read
// fails as well: the examples are never skipped.
#include <gtest/gtest.h>
#include <net/if.h>
#include <statuscache_control.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fake_datacache.h"
#include "fake_net.h"
#include "context.h"
#include "formatname.h"
#include "test_support.h"

namespace {

// Reads the example tables of two Markdown documents and checks that the library expands each
// template to the result written beside it. read_section() cuts a section into tables, cells and
// code spans and returns one example per row, keeping a reading error in the row instead of
// dropping it. The fixture sets up the demo conditions before each test, and its run() applies a
// row's settings to a new context, compares the row's notes with those conditions and then expands
// the template. The last test feeds the row parsers directly, without the fixture.
const std::string demo_dir = FORMATNAME_DEMO_DIR;

// A section of a document whose tables with Template and Result columns
// are examples; it ends at the next heading of its own level or above.
struct example_section {
    std::string path;
    std::string name;  // how failures name the file
    // Compared with the whole trimmed line, hash marks included; its level also decides which
    // later heading ends the section.
    std::string heading;
};
const example_section example_sections[] = {
    {FORMATNAME_TEMPLATES_DOC, "docs/templates.md", "### Reference"},
    {FORMATNAME_README, "README.md", "## Templates in one screen"},
};

// The level of a Markdown heading line ("### x": 3), 0 for other lines.
size_t heading_level(const std::string &line) {
    // The index of the first other character is the number of hash marks. A line of hash marks
    // alone, or one without a blank after them, is no heading.
    size_t n = line.find_first_not_of('#');
    if (n == 0 || n == std::string::npos || line[n] != ' ') return 0;
    return n;
}

// ---------------------------------------------------------------------------
// Reading the tables

// A table cell as Markdown shows it: plain text and code spans.
struct piece {
    // True for the inside of a code span, without its backquotes.
    bool code;
    std::string text;
};

std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t");
    // Without this return an all-blank string would reach substr() with npos, which throws.
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Splits a cell into text and code spans. A code span opens with a run of
// backquotes and closes at the next run of the same length; one blank is
// dropped from each end when both ends have one and the span is not all
// blanks, as Markdown renders it. False for an unclosed span.
bool split_pieces(const std::string &cell, std::vector<piece> &out) {
    size_t i = 0;
    std::string text;
    while (i < cell.size()) {
        if (cell[i] != '`') {
            text += cell[i++];
            continue;
        }
        size_t from = i;
        while (from < cell.size() && cell[from] == '`') ++from;
        // The length of the opening run decides which run closes the span. In "`` `a` ``" it is 2,
        // so the single backquotes around a are passed over and the span is "`a`" once its outer
        // blanks are dropped.
        const size_t run = from - i;
        size_t close = std::string::npos;
        for (size_t j = from; j < cell.size();) {
            if (cell[j] != '`') {
                ++j;
                continue;
            }
            size_t k = j;
            while (k < cell.size() && cell[k] == '`') ++k;
            if (k - j == run) {
                close = j;
                break;
            }
            // A run of another length is skipped whole. Going on one character at a time would
            // take the tail of a longer run for a closing one.
            j = k;
        }
        // Pieces found before the unclosed span are already in out, so out is of use only when the
        // function returns true.
        if (close == std::string::npos) return false;
        std::string code = cell.substr(from, close - from);
        // The size test keeps a span of one blank, whose first and last character are the same
        // one; the search for another character keeps longer spans of blanks.
        if (code.size() >= 2 && code.front() == ' ' && code.back() == ' ' &&
            code.find_first_not_of(' ') != std::string::npos)
            code = code.substr(1, code.size() - 2);
        // The text collected so far goes out before the span, which keeps the pieces in the order
        // of the cell.
        if (!text.empty()) out.push_back({false, text});
        text.clear();
        out.push_back({true, code});
        i = close + run;
    }
    if (!text.empty()) out.push_back({false, text});
    return true;
}

// The cells of a table line "| a | b |"; a "\|" is a bar inside a cell.
bool split_cells(const std::string &line, std::vector<std::string> &cells) {
    std::string l = trim(line);
    // Both outer bars are required, and a last bar with a backslash before it belongs to a cell,
    // so it does not close the line.
    if (l.size() < 2 || l.front() != '|' || l.back() != '|' || (l.size() >= 3 && l[l.size() - 2] == '\\'))
        return false;
    std::string cell;
    // Stops before the closing bar, which also keeps l[i + 1] inside the string.
    for (size_t i = 1; i + 1 < l.size(); ++i) {
        // The bar is unescaped before code spans are looked for, so this works inside a span too:
        // "`a\|b`" becomes "`a|b`".
        if (l[i] == '\\' && l[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (l[i] == '|') {
            cells.push_back(trim(cell));
            cell.clear();
        } else {
            cell += l[i];
        }
    }
    // The last cell has no bar left in the loop to end it. Cells are appended and the vector is
    // not cleared, so callers pass an empty one.
    cells.push_back(trim(cell));
    return true;
}

// Each cell must be dashes with an optional colon at either end, so ":--:" passes and a lone ":"
// does not, as nothing is left of it.
bool is_separator(const std::vector<std::string> &cells) {
    for (const std::string &c : cells) {
        std::string t = c;
        if (!t.empty() && t.front() == ':') t.erase(0, 1);
        if (!t.empty() && t.back() == ':') t.pop_back();
        if (t.empty() || t.find_first_not_of('-') != std::string::npos) return false;
    }
    return true;
}

struct example {
    std::string file;
    // The line's number in the document, counted from 1, for failure messages.
    int line = 0;
    std::string source;
    std::string tmpl;
    std::vector<std::string> settings;  // "name=value" entries
    std::vector<std::string> notes;     // entries after "demo:"
    std::string result;
    // Set by "(0)" after the result: the call must return 0 although it leaves this text, instead
    // of the text's length.
    bool returns_zero = false;
    std::string error;  // set when the row cannot be read
};

// A cell that is exactly one code span.
bool single_code(const std::string &cell, std::string &code, std::string &rest) {
    std::vector<piece> pieces;
    if (!split_pieces(cell, pieces)) return false;
    size_t first = 0;
    // Only blank text may stand before the span. Text after it is handed back in rest for the
    // caller to judge: "`ab` (0)" gives "ab" and "(0)".
    if (first < pieces.size() && !pieces[first].code && trim(pieces[first].text).empty()) ++first;
    if (first >= pieces.size() || !pieces[first].code) return false;
    code = pieces[first].text;
    rest.clear();
    for (size_t i = first + 1; i < pieces.size(); ++i) {
        if (pieces[i].code) return false;
        rest += pieces[i].text;
    }
    rest = trim(rest);
    return true;
}

// The Context cell: code spans separated by commas, those after "demo:"
// being notes.
std::string read_context(const std::string &cell, example &ex) {
    std::vector<piece> pieces;
    if (!split_pieces(cell, pieces)) return "unclosed code span in the Context column";
    // True where an entry has to come next: at the start, after a comma and after "demo:". It is
    // false after an entry, where another one needs a comma first.
    bool want_entry = true;
    bool in_notes = false;
    // Tells an empty cell, which is fine, from one that stops after "demo:", which is refused at
    // the end.
    bool any = false;
    for (const piece &p : pieces) {
        if (p.code) {
            if (!want_entry) return "Context entries need a comma between them";
            if (p.text.find('=') == std::string::npos)
                return "Context entry `" + p.text + "` is not NAME=VALUE";
            (in_notes ? ex.notes : ex.settings).push_back(p.text);
            want_entry = false;
            any = true;
            continue;
        }
        std::string t = p.text;
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == ' ' || t[i] == '\t') {
                ++i;
            } else if (t[i] == ',') {
                if (want_entry) return "a comma without an entry before it in the Context column";
                want_entry = true;
                ++i;
            } else if (t.compare(i, 5, "demo:") == 0) {
                // The marker asks for an entry by itself, so a comma before it is optional, and
                // one directly after it is refused.
                if (in_notes) return "\"demo:\" twice in the Context column";
                in_notes = true;
                want_entry = true;
                any = true;
                i += 5;
            } else {
                return "text outside the Context notation: \"" + trim(t.substr(i)) + "\"";
            }
        }
    }
    if (any && want_entry) return "the Context column ends without an entry";
    return "";
}

struct readme_tables {
    bool found_section = false;
    int tables = 0;
    // Only for tables whose header is at fault; a row that cannot be read stays in rows with its
    // error set.
    std::vector<std::string> problems;  // tables that cannot be read
    std::vector<example> rows;
};

// Every table of the section whose header names a Template and a Result
// column.
readme_tables read_section(const example_section &section) {
    readme_tables out;
    const size_t level = heading_level(section.heading);
    std::istringstream in(fnt::read_file(section.path));
    // Lines keep their document numbers here, because those outside the section or inside a code
    // block are left out.
    std::vector<std::pair<int, std::string>> lines;
    std::string l;
    bool inside = false;
    bool fenced = false;
    int number = 0;
    while (std::getline(in, l)) {
        ++number;
        // The closing fence itself is no longer fenced and is stored as a plain line, which keeps
        // a table before the block apart from one after it.
        if (l.rfind("```", 0) == 0 || l.rfind("~~~", 0) == 0) fenced = !fenced;
        if (fenced) continue;  // a heading or table inside a code block is text
        if (trim(l) == section.heading) {
            inside = true;
            out.found_section = true;
            continue;
        }
        // For a "###" section, a "####" heading stays inside, while the next "###" or "##" ends
        // it.
        const size_t here = heading_level(l);
        if (inside && here != 0 && here <= level) inside = false;
        if (inside) lines.emplace_back(number, l);
    }

    // A table is a run of lines that begin with a bar.
    auto in_table = [&](size_t k) { return !lines[k].second.empty() && lines[k].second[0] == '|'; };
    for (size_t i = 0; i < lines.size();) {
        if (!in_table(i)) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < lines.size() && in_table(end)) ++end;
        const int header_line = lines[i].first;
        std::vector<std::string> header, separator;
        // The length is tested before lines[i + 1] is read, as a table of one line may be the last
        // line of the section.
        if (!split_cells(lines[i].second, header) || i + 1 >= end ||
            !split_cells(lines[i + 1].second, separator) || !is_separator(separator) ||
            separator.size() != header.size()) {
            out.problems.push_back(section.name + ":" + std::to_string(header_line) +
                                   ": a table without a header and separator line");
            i = end;
            continue;
        }
        // -1 means that the table has no such column. Context may be missing, and its rows then
        // run with the default settings.
        int tmpl_col = -1, context_col = -1, result_col = -1;
        for (size_t c = 0; c < header.size(); ++c) {
            if (header[c] == "Template") tmpl_col = int(c);
            if (header[c] == "Context") context_col = int(c);
            if (header[c] == "Result") result_col = int(c);
        }
        // A table with neither column is no example table and is passed over without a problem.
        if (tmpl_col < 0 && result_col < 0) {
            i = end;
            continue;
        }
        // One column without the other is reported, because a misspelt header would otherwise drop
        // the table's rows unseen.
        if (tmpl_col < 0 || result_col < 0) {
            out.problems.push_back(section.name + ":" + std::to_string(header_line) +
                                   ": a table with only one of the Template and Result columns");
            i = end;
            continue;
        }
        ++out.tables;
        // The first two lines are the header and the separator.
        for (size_t r = i + 2; r < end; ++r) {
            example ex;
            ex.file = section.name;
            ex.line = lines[r].first;
            ex.source = lines[r].second;
            std::vector<std::string> cells;
            if (!split_cells(lines[r].second, cells) || cells.size() != header.size()) {
                // The row is kept with its error, so that run() fails on it and names its line.
                ex.error = "the row does not have the table's " + std::to_string(header.size()) + " cells";
                out.rows.push_back(ex);
                continue;
            }
            std::string rest;
            if (!single_code(cells[tmpl_col], ex.tmpl, rest) || !rest.empty()) {
                ex.error = "the Template column is not one code span";
            } else if (!single_code(cells[result_col], ex.result, rest) ||
                       !(rest.empty() || rest == "(0)")) {
                ex.error = "the Result column is not one code span, optionally followed by (0)";
            } else {
                ex.returns_zero = rest == "(0)";
                // Fills the row's settings and notes as it reads; an empty return leaves the row
                // without an error.
                if (context_col >= 0) ex.error = read_context(cells[context_col], ex);
            }
            out.rows.push_back(ex);
        }
        i = end;
    }
    return out;
}

// ---------------------------------------------------------------------------
// The conditions

// demo/statuscache.txt as written: group, key and "type:value" text.
struct demo_value {
    std::string type;
    // What follows the first colon, kept as written with its escapes: "text:a:b" has the type
    // "text" and the text "a:b".
    std::string text;
};
using demo_cache = std::map<std::string, std::map<std::string, demo_value>>;

std::string unescape(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Needs the backslash, the x and two hex digits, so "\x41" becomes "A" and anything
        // shorter is copied unchanged. The casts keep bytes above 127 from reaching isxdigit() as
        // negative numbers, which it does not allow.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && std::isxdigit(uint8_t(s[i + 2])) &&
            std::isxdigit(uint8_t(s[i + 3]))) {
            out += char(std::stoi(s.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Reads the demo status cache file the way its header describes; the
// caller compares the number of values with what the stand-in loaded.
demo_cache read_demo_cache(const std::string &path, int &values) {
    demo_cache out;
    values = 0;
    std::istringstream in(fnt::read_file(path));
    std::string line, group;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        if (t.front() == '[' && t.back() == ']') {
            group = unescape(t.substr(1, t.size() - 2));
            continue;
        }
        size_t eq = t.find('=');
        // Lines without "=" and values before the first group are neither stored nor counted.
        if (eq == std::string::npos || group.empty()) continue;
        std::string value = trim(t.substr(eq + 1));
        size_t colon = value.find(':');
        if (colon == std::string::npos) continue;
        // A repeated key replaces the earlier value but still raises the count, which is one of
        // lines and not of stored keys.
        out[group][unescape(trim(t.substr(0, eq)))] = {value.substr(0, colon), value.substr(colon + 1)};
        ++values;
    }
    return out;
}

bool parse_long(const std::string &s, long long &v) {
    if (s.empty()) return false;
    // strtoll() sets errno on overflow but does not clear it on success, so an old error would
    // refuse a good number. The test of *end refuses trailing text such as "12x".
    errno = 0;
    char *end = nullptr;
    v = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool parse_unsigned(const std::string &s, unsigned long long max, unsigned long long &v) {
    // strtoull() accepts "-1" and wraps it to a huge value, so the first character has to be a
    // digit.
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
    errno = 0;
    char *end = nullptr;
    v = std::strtoull(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && v <= max;
}

bool parse_double(const std::string &s, double &v) {
    if (s.empty()) return false;
    errno = 0;
    char *end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return errno == 0 && *end == '\0';
}

// The records of the data cache device, and their fields by name.
const sensor_data_record demo_sensor_data = {1234, -5, 28, 4000};
const sensor_limits_record demo_sensor_limits = {0, 5000, -100, 100, -5, 500, 10, 1000000};
constexpr float demo_optics_value = 2.5f;

std::optional<double> datacache_field(const std::string &name) {
    const std::map<std::string, int32_t> fields = {
        {"int_first", demo_sensor_data.int_first},
        {"int_second", demo_sensor_data.int_second},
        {"tenths", demo_sensor_data.tenths},
        {"microseconds", demo_sensor_data.microseconds},
        {"int_first_low", demo_sensor_limits.int_first_low},
        {"int_first_high", demo_sensor_limits.int_first_high},
        {"int_second_low", demo_sensor_limits.int_second_low},
        {"int_second_high", demo_sensor_limits.int_second_high},
        {"tenths_low", demo_sensor_limits.tenths_low},
        {"tenths_high", demo_sensor_limits.tenths_high},
        {"microseconds_low", demo_sensor_limits.microseconds_low},
        {"microseconds_high", demo_sensor_limits.microseconds_high},
    };
    // Handled apart from the map, whose int32_t values could not hold 2.5.
    if (name == "optics_value") return demo_optics_value;
    auto it = fields.find(name);
    if (it == fields.end()) return std::nullopt;
    return it->second;
}

using fnt::context_ptr;

// What a row asks for, after its settings are applied.
struct call {
    // The time used when a row sets none, 2023-11-14 22:13:20.25 UTC. "when=none" empties it, and
    // a null time is then passed.
    std::optional<timeval> when = timeval{1700000000, 250000};
    // Unset passes a null keep list, whereas "keep=" passes an empty string.
    std::optional<std::string> keep;
    size_t size = 256;
    // When set, the row calls formatname() with this file name instead of formatstring_full().
    std::optional<std::string> file;
};

bool parse_time(const std::string &s, timeval &tv) {
    size_t dot = s.find('.');
    long long seconds;
    if (!parse_long(s.substr(0, dot), seconds)) return false;
    long long micro = 0;
    if (dot != std::string::npos) {
        std::string frac = s.substr(dot + 1);
        // Exactly six digits, because they are read as microseconds: ".25" would otherwise mean 25
        // of them and not 250000.
        if (frac.size() != 6 || frac.find_first_not_of("0123456789") != std::string::npos) return false;
        micro = std::stoll(frac);
    }
    tv.tv_sec = time_t(seconds);
    tv.tv_usec = suseconds_t(micro);
    return true;
}

// Applies one "name=value" setting to the call or the context; an empty
// string when it is understood, else why not.
std::string apply(const std::string &entry, call &c, formatname_context *ctx) {
    // Split at the first "=", so a value may hold more of them. read_context() has already refused
    // entries without one.
    const size_t eq = entry.find('=');
    const std::string name = entry.substr(0, eq);
    const std::string value = entry.substr(eq + 1);
    const std::string bad = "`" + entry + "`: not a valid value";
    if (name == "when") {
        if (value == "none") {
            c.when.reset();
            return "";
        }
        timeval tv;
        if (!parse_time(value, tv)) return bad;
        c.when = tv;
        return "";
    }
    if (name == "keep") {
        c.keep = value;
        return "";
    }
    if (name == "size") {
        unsigned long long v;
        // A size of 0 is refused because the destination needs room for its terminator; the upper
        // bound is 1048576 bytes.
        if (!parse_unsigned(value, 1u << 20, v) || v == 0) return bad;
        c.size = size_t(v);
        return "";
    }
    if (name == "file") {
        c.file = value;
        return "";
    }
    char **text = nullptr;
    if (name == "event_name") text = &ctx->event_name;
    if (name == "trigger") text = &ctx->trigger;
    if (name == "motion_window") text = &ctx->motion_window;
    if (name == "user_string") text = &ctx->user_string;
    if (name == "action_start_time") text = &ctx->action_start_time;
    if (name == "ptz_preset") text = &ctx->ptz_preset;
    if (text != nullptr) {
        // The context's texts are heap strings, so the old one is freed before its copy from the
        // row takes its place.
        std::free(*text);
        *text = strdup(value.c_str());
        return "";
    }
    unsigned long long v;
    if (name == "sequence_number" || name == "video_source" || name == "c_value") {
        // The bound makes the cast to uint32_t below exact; a larger number is refused and not
        // cut.
        if (!parse_unsigned(value, UINT32_MAX, v)) return bad;
        uint32_t &field = name == "sequence_number" ? ctx->sequence_number
                          : name == "video_source"  ? ctx->video_source
                                                    : ctx->c_value;
        field = uint32_t(v);
        return "";
    }
    if (name == "b_value") {
        if (!parse_unsigned(value, UINT64_MAX, v)) return bad;
        ctx->b_value = v;
        return "";
    }
    if (name == "r_value") {
        double d;
        if (!parse_double(value, d)) return bad;
        ctx->r_value = d;
        return "";
    }
    // A misspelt name fails the row here; ignored, it would let the row run under the default
    // conditions.
    return "`" + entry + "`: no such setting";
}

class ReadmeReference : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the zone just set, on which the expanded local times depend.
        tzset();
        // Fixes the decimal point for strtod() here and for numbers that printf functions format.
        std::setlocale(LC_ALL, "C");

        sc_stub_clear();
        const int loaded = sc_stub_load_file((demo_dir + "/statuscache.txt").c_str());
        int values = 0;
        cache = read_demo_cache(demo_dir + "/statuscache.txt", values);
        ASSERT_GT(loaded, 0);
        // Compares only the number of values; a line that one reader takes and the other skips
        // shows up here.
        ASSERT_EQ(loaded, values) << "the demo status cache is read here as the stand-in reads it";
        // Added to both copies, and only after the counts were compared, since the file's own
        // count does not include it.
        sc_stub_set_text("LENS", "INFO", "Demo lens");
        cache["LENS"]["INFO"] = {"text", "Demo lens"};

        root.write("/etc/event_desc.list", fnt::read_file(demo_dir + "/event_desc.list"));

        fnt::reset_net_fakes();
        fnt::fake_interfaces({{"lo", IFF_UP | IFF_LOOPBACK, AF_INET, "127.0.0.1"},
                              {"eth0", IFF_UP, AF_INET, "192.0.2.10"}});
        fnt::fake_hwaddr("eth0", {0x02, 0x00, 0x00, 0xab, 0xcd, 0xef});
        fnt::fake_hostname("camera-1");

        // The same constants that datacache_field() reads, so notes are checked against what the
        // device gives the library.
        datacache.set_sensor_data(demo_sensor_data);
        datacache.set_sensor_limits(demo_sensor_limits);
        optics_record optics{};
        optics.optics_value = demo_optics_value;
        datacache.set_optics(optics);
    }

    void TearDown() override {
        sc_stub_clear();
        fnt::reset_net_fakes();
    }

    // Checks a "demo:" note against the conditions; an empty string when it
    // is right.
    std::string check_note(const std::string &note) const {
        const size_t eq = note.find('=');
        const std::string name = note.substr(0, eq);
        const std::string value = note.substr(eq + 1);
        // A slash marks a status cache GROUP/KEY; a name without one is a data cache field.
        const size_t slash = name.find('/');
        if (slash == std::string::npos) {
            std::optional<double> field = datacache_field(name);
            double d;
            if (!field) return "`" + note + "`: no data cache field or status cache GROUP/KEY";
            // Both sides are rounded to float, the type of the optics value. The integer fields in
            // use are small enough to stay exact.
            if (!parse_double(value, d) || float(d) != float(*field))
                return "`" + note + "`: the data cache holds " + std::to_string(*field);
            return "";
        }
        const std::string group = name.substr(0, slash);
        const std::string key = name.substr(slash + 1);
        auto g = cache.find(group);
        if (g == cache.end()) return "`" + note + "`: the status cache has no group " + group;
        // Here the note's key is an area number and not a cache key: a note ending in "/3=28"
        // looks through the whole group for a pair written "3,28".
        if (group == "AREA TEMPERATURES") {
            long long area, reading;
            if (!parse_long(key, area) || !parse_long(value, reading))
                return "`" + note + "`: not AREA TEMPERATURES/AREA=READING";
            for (const auto &[k, v] : g->second)
                if (v.type == "pair" && v.text == std::to_string(area) + "," + std::to_string(reading))
                    return "";
            return "`" + note + "`: no such area reading in the status cache";
        }
        auto k = g->second.find(key);
        if (k == g->second.end()) return "`" + note + "`: the status cache has no key " + key;
        const demo_value &v = k->second;
        // Texts are compared as the file writes them, so a note has to spell an escape the same
        // way.
        if (v.type == "text") {
            if (v.text != value) return "`" + note + "`: the status cache holds \"" + v.text + "\"";
            return "";
        }
        // Numbers are compared by value, so "2.50" matches "2.5", and float entries after rounding
        // to float. A value that is no number, such as a pair in another group, fails to parse and
        // is reported.
        double want, have;
        if (!parse_double(value, want) || !parse_double(v.text, have) ||
            (v.type == "float" ? float(want) != float(have) : want != have))
            return "`" + note + "`: the status cache holds " + v.type + ":" + v.text;
        return "";
    }

    // Expands one row; failures name the document's line.
    void run(const example &ex) {
        SCOPED_TRACE(ex.file + ":" + std::to_string(ex.line) + ": " + ex.source);
        // A failed ASSERT leaves run() only, so the rows after this one are still tried.
        ASSERT_EQ(ex.error, "") << "the row cannot be read";

        context_ptr ctx(formatname_new("motion", "1", nullptr, nullptr));
        ASSERT_NE(ctx, nullptr);
        call c;
        std::map<std::string, int> seen;
        for (const std::string &s : ex.settings) {
            // The count before the increment is 0 the first time a name is seen and 1 when it
            // comes again.
            ASSERT_EQ(seen[s.substr(0, s.find('='))]++, 0) << "`" << s << "` is set twice";
            ASSERT_EQ(apply(s, c, ctx.get()), "");
        }
        // A wrong note fails the test without stopping the row, whose expansion is still checked.
        for (const std::string &n : ex.notes) EXPECT_EQ(check_note(n), "");
        // Whether the row set a time is asked of seen, because c.when holds a default and cannot
        // tell.
        ASSERT_FALSE(c.file && (c.keep || seen.count("when")))
            << "formatname() takes its time from the file name and has no keep list";

        // Exact-size copies: a read past the template's NUL or a write past
        // the destination shows under the sanitizers.
        std::unique_ptr<char[]> tmpl(new char[ex.tmpl.size() + 1]);
        std::memcpy(tmpl.get(), ex.tmpl.c_str(), ex.tmpl.size() + 1);
        // Filled with a byte other than NUL, so a terminator found later can only have been
        // written by the call.
        std::vector<char> dst(c.size, '\x7f');
        // Gives the call a variable to point at; its value goes unused when the row has no time,
        // as a null pointer is passed then.
        timeval when = c.when.value_or(timeval{});
        const int result =
            c.file ? formatname(dst.data(), dst.size(), tmpl.get(), ctx.get(), c.file->c_str())
                   : formatstring_full(dst.data(), dst.size(), tmpl.get(), ctx.get(),
                                       c.when ? &when : nullptr, c.keep ? c.keep->c_str() : nullptr);
        // Has to come before the string is built below, which would read past the buffer if no NUL
        // were there.
        ASSERT_NE(std::memchr(dst.data(), '\0', dst.size()), nullptr) << "the destination is terminated";
        const std::string text(dst.data());
        EXPECT_EQ(text, ex.result);
        EXPECT_EQ(result, ex.returns_zero ? 0 : int(ex.result.size()));
    }

    // Declared before the data cache, which is built on it: members are constructed in this order
    // and destroyed in reverse.
    fnt::test_root root;
    fnt::fake_datacache datacache{root};
    // This file's own reading of the status cache, used by check_note() and not by the library.
    demo_cache cache;
};

// Guards the test below, which would pass without running a row if a heading were renamed or a
// table lost its columns.
TEST_F(ReadmeReference, TablesAreThereAndReadable) {
    for (const example_section &section : example_sections) {
        SCOPED_TRACE(section.name);
        const readme_tables t = read_section(section);
        EXPECT_TRUE(t.found_section) << section.path << " has no \"" << section.heading << "\" section";
        EXPECT_GT(t.tables, 0) << "no table with Template and Result columns";
        EXPECT_FALSE(t.rows.empty());
        for (const std::string &p : t.problems) ADD_FAILURE() << p;
    }
}

TEST_F(ReadmeReference, EveryRowExpandsToItsResult) {
    int rows = 0;
    for (const example_section &section : example_sections) {
        const readme_tables t = read_section(section);
        rows += int(t.rows.size());
        // The rows share one set of demo conditions, but each gets a new context and its own
        // destination.
        for (const example &ex : t.rows) run(ex);
    }
    // Puts the number of rows into the test report, where a drop can be noticed.
    RecordProperty("rows", rows);
}

// The reader of the tables itself, on rows the documents do not hold (yet):
// a row it cannot read must be refused, never run with a guess.
TEST(ReadmeRowReader, RefusesWhatItCannotRead) {
    // "`a=1`" counts as readable because read_context() checks the notation alone; unknown setting
    // names are refused later, by apply().
    struct case_ {
        const char *context;
        bool readable;
    } cases[] = {
        {"", true},
        {"`when=none`", true},
        {"`trigger=M1:/`, `motion_window=Door`", true},
        {"`video_source=2`, demo: `DN_IS1/DAYNIGHT=day`", true},
        {"demo: `tenths=28`", true},
        {"demo: `a=1`, `b=2`", true},
        {"tenths 28", false},
        {"`a=1` `b=2`", false},
        {"`a=1`,", false},
        {", `a=1`", false},
        {"demo:", false},
        {"demo: `a=1` demo: `b=2`", false},
        {"`PTZ_POSITION_IS1` `PAN_DEG` -45.5", false},
        {"`novalue`", false},
        {"`a=1", false},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.context);
        example ex;
        // Only the presence of a message is compared, so its wording can change freely.
        EXPECT_EQ(read_context(c.context, ex).empty(), c.readable);
    }

    std::string code, rest;
    // A span of one blank keeps it, whereas the double backquotes of the next case lose the blank
    // at each end.
    ASSERT_TRUE(single_code("` `", code, rest));
    EXPECT_EQ(code, " ");
    ASSERT_TRUE(single_code("`` `a` ``", code, rest));
    EXPECT_EQ(code, "`a`");
    ASSERT_TRUE(single_code("`ab` (0)", code, rest));
    EXPECT_EQ(code, "ab");
    EXPECT_EQ(rest, "(0)");
    EXPECT_FALSE(single_code("ab", code, rest));
    EXPECT_FALSE(single_code("`a` `b`", code, rest));

    std::vector<std::string> cells;
    // The C++ literal "\\|" is a single backslash and a bar in the document's line.
    ASSERT_TRUE(split_cells("| `a\\|b` | c |", cells));
    EXPECT_EQ(cells, (std::vector<std::string>{"`a|b`", "c"}));
}

}  // namespace
