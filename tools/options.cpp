// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Reads the command line with getopt from the option rows, then refuses
// the options that would do nothing in the mode given.
#include "options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formatname.h"
#include "messages.h"
#include "option_table.h"
#include "output.h"
#include "text.h"

namespace tool {

namespace {

// getopt hands back a long form as this plus its row's index.
constexpr int first_row_id = 256;

// getopt's forms of the rows: a long form for each option, the short ones
// in one string.
struct getopt_forms {
    struct option longs[option_row_limit + 1] = {};
    char shorts[2 * option_row_limit + 1] = {};

    getopt_forms() {
        size_t l = 0, s = 0;
        for (size_t i = 0; i < option_row_count; ++i) {
            const option_row &r = option_rows[i];
            if (r.name == nullptr) continue;
            const int argument = r.argument != nullptr ? required_argument : no_argument;
            longs[l++] = {r.name, argument, nullptr, first_row_id + static_cast<int>(i)};
            if (r.letter == 0) continue;
            shorts[s++] = r.letter;
            if (argument == required_argument) shorts[s++] = ':';
        }
    }
};

// The row of what getopt_long returned; null for an option it refused.
const option_row *row_of(int c) {
    if (c >= first_row_id && static_cast<size_t>(c - first_row_id) < option_row_count)
        return &option_rows[c - first_row_id];
    for (size_t i = 0; i < option_row_count; ++i)
        if (option_rows[i].name != nullptr && option_rows[i].letter == c) return &option_rows[i];
    return nullptr;
}

// The mode the settings select, after refusing a mix of modes.
unsigned selected_mode(const settings &s) {
    if (s.check + s.list + s.explain + s.serve > 1) {
        if (s.check && s.list) bad_usage("--check and --list exclude each other");
        bad_usage("--check, --list, --explain and --serve exclude each other");
    }
    return s.check ? mode_check : s.list ? mode_list : s.explain ? mode_explain : s.serve ? mode_serve : mode_expand;
}

[[noreturn]] void refuse(const option_row &r, unsigned mode) {
    const char *mode_name = mode_option(mode);
    if ((r.refused_in & mode) == 0) bad_usage("%s cannot be used with --%s", mode_name, r.name);
    const char *refusal = _(r.refusal);
    const char *at = std::strstr(refusal, "%s");
    if (at == nullptr || mode_name == nullptr) bad_usage("%s", refusal);
    bad_usage("%.*s%s%s", static_cast<int>(at - refusal), refusal, mode_name, at + 2);
}

// Refuses what the mode would silently ignore: the first option given
// that does nothing there, then the mixes no single row can tell.
// given[i] is the place on the command line where row i first came, 0
// when it did not.
void refuse_idle_options(const settings &s, const unsigned *given) {
    const unsigned mode = selected_mode(s);
    const option_row *idle = nullptr;
    unsigned idle_at = 0;
    for (size_t i = 0; i < option_row_count; ++i) {
        if (given[i] == 0 || (option_rows[i].modes & mode) != 0) continue;
        if (idle == nullptr || given[i] < idle_at) {
            idle = &option_rows[i];
            idle_at = given[i];
        }
    }
    if (idle != nullptr) refuse(*idle, mode);
    if ((mode == mode_serve || mode == mode_list) && s.template_count > 0)
        bad_usage("%s takes no template, got %s", mode_option(mode), quoted(s.templates[0]).text);
    if (s.long_list && s.json) bad_usage("--long and --json exclude each other");
    if (s.json && s.end == '\0') bad_usage("--null cannot be used with --json");
    if (!s.list && !s.serve && s.template_count == 0) bad_usage("no template given");
    if (s.file != nullptr && s.keep != nullptr) bad_usage("--keep cannot be used with --file");
}

// The templates read from the template file, and how many; freed by
// release_settings().
char **templates_from_file = nullptr;
size_t *lines_from_file = nullptr;
// Entries below this index point into argv and must never be freed; those from it on were
// allocated by getline.
size_t first_from_file = 0;

// A template file that cannot be taken: the tool says where and ends.
[[noreturn]] void bad_template_file(const settings &s, size_t line, const char *why) {
    if (line == 0)
        say("cannot read the template file '%s': %s", s.template_file, why);
    else
        say("%s:%zu: %s", s.template_file, line, why);
    std::exit(2);
}

// Adds the lines of the template file to the templates of the command
// line: each line is one template, its line end dropped (a CR before it
// too); empty lines and lines that start with "#!" are skipped. A line of
// more than FORMATNAME_LONGEST_TEMPLATE bytes, a NUL byte or a file of
// more than largest_template_file bytes is refused: no template can be
// that long, and /dev/zero is no template file.
void read_template_file(settings &s) {
    const bool from_stdin = std::strcmp(s.template_file, "-") == 0;
    FILE *in = from_stdin ? stdin : std::fopen(s.template_file, "re");
    if (in == nullptr) bad_template_file(s, 0, std::strerror(errno));
    const size_t given = s.template_count;
    size_t room = given + 16;
    auto **all = static_cast<char **>(std::malloc(room * sizeof(char *)));
    auto *lines = static_cast<size_t *>(std::calloc(room, sizeof(size_t)));
    char *line = static_cast<char *>(std::malloc(FORMATNAME_LONGEST_TEMPLATE + 2));
    if (all == nullptr || lines == nullptr || line == nullptr) bad_template_file(s, 0, _("out of memory"));
    size_t n = 0;
    for (; n < s.template_count; ++n) all[n] = s.templates[n];
    size_t total = 0, number = 0;
    for (;;) {
        // One line, at most the longest template and its line end.
        size_t length = 0;
        int c = EOF;
        bool any = false;
        while ((c = getc_unlocked(in)) != EOF) {
            any = true;
            if (++total > largest_template_file) {
                char why[160];
                std::snprintf(why, sizeof why, _("the file is longer than %zu bytes"), largest_template_file);
                bad_template_file(s, number + 1, why);
            }
            if (c == '\n') break;
            if (c == '\0') bad_template_file(s, number + 1, _("a NUL byte: a template holds none"));
            if (length == FORMATNAME_LONGEST_TEMPLATE + 1) {
                char why[160];
                std::snprintf(why, sizeof why, _("the line is longer than %d bytes"), FORMATNAME_LONGEST_TEMPLATE);
                bad_template_file(s, number + 1, why);
            }
            line[length++] = static_cast<char>(c);
        }
        if (!any) break;
        ++number;
        // The CR of a CRLF line end.
        if (c == '\n' && length > 0 && line[length - 1] == '\r') --length;
        else if (c == EOF && length > 0 && line[length - 1] == '\r') --length;
        if (length > FORMATNAME_LONGEST_TEMPLATE) {
            char why[160];
            std::snprintf(why, sizeof why, _("the line is longer than %d bytes"), FORMATNAME_LONGEST_TEMPLATE);
            bad_template_file(s, number, why);
        }
        line[length] = '\0';
        if (length == 0 || (length >= 2 && line[0] == '#' && line[1] == '!')) continue;
        if (n == room) {
            room *= 2;
            void *more = std::realloc(all, room * sizeof(char *));
            void *more_lines = more != nullptr ? std::realloc(lines, room * sizeof(size_t)) : nullptr;
            if (more != nullptr) all = static_cast<char **>(more);
            if (more_lines == nullptr) bad_template_file(s, 0, _("out of memory"));
            lines = static_cast<size_t *>(more_lines);
        }
        all[n] = strndup(line, length);
        if (all[n] == nullptr) bad_template_file(s, 0, _("out of memory"));
        lines[n++] = number;
    }
    const bool failed = std::ferror(in);
    std::free(line);
    if (!from_stdin) std::fclose(in);
    if (failed) bad_template_file(s, 0, _("read error"));
    // The templates live as long as the tool runs.
    templates_from_file = all;
    lines_from_file = lines;
    first_from_file = given;
    s.templates = all;
    s.template_lines = lines;
    s.template_count = n;
}

}  // namespace

void release_settings(settings &s) {
    if (templates_from_file == nullptr || s.templates != templates_from_file) return;
    for (size_t i = first_from_file; i < s.template_count; ++i) std::free(s.templates[i]);
    std::free(templates_from_file);
    std::free(lines_from_file);
    templates_from_file = nullptr;
    lines_from_file = nullptr;
    s.template_lines = nullptr;
    s.templates = nullptr;
    s.template_count = 0;
}

settings parse_arguments(int argc, char **argv) {
    const getopt_forms forms;
    // getopt's own messages name argv[0]: the tool's name, as every other
    // message of the tool does, whatever path started it.
    if (argc > 0) argv[0] = const_cast<char *>(program);
    settings s;
    unsigned given[option_row_limit] = {};
    unsigned place = 0;
    int c;
    while ((c = getopt_long(argc, argv, forms.shorts, forms.longs, nullptr)) != -1) {
        const option_row *r = row_of(c);
        // getopt_long has already named the bad option.
        if (r == nullptr) usage_failed();
        unsigned &first = given[r - option_rows];
        if (first == 0) first = ++place;
        if (r->set != nullptr) r->set(s, r->argument != nullptr ? optarg : nullptr);
    }
    // After the whole line, so that what is shown does not depend on what
    // came after the option.
    for (size_t i = 0; i < option_row_count; ++i) {
        if (given[i] == 0 || option_rows[i].show == nullptr) continue;
        option_rows[i].show(s);
        std::exit(output_written() ? 0 : 1);
    }
    s.templates = argv + optind;
    s.template_count = static_cast<size_t>(argc - optind);
    if (s.template_file != nullptr && !s.serve && !s.list) read_template_file(s);
    refuse_idle_options(s, given);
    return s;
}

}  // namespace tool
