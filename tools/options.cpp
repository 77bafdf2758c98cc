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

#include "messages.h"
#include "option_table.h"
#include "output.h"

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
        if (s.check && s.list) bad_usage("%s", "--check and --list exclude each other");
        bad_usage("%s", "--check, --list, --explain and --serve exclude each other");
    }
    return s.check ? mode_check : s.list ? mode_list : s.explain ? mode_explain : s.serve ? mode_serve : mode_expand;
}

[[noreturn]] void refuse(const option_row &r, unsigned mode) {
    const char *mode_name = mode_option(mode);
    if ((r.refused_in & mode) == 0) bad_usage("%s cannot be used with --%s", mode_name, r.name);
    const char *at = std::strstr(r.refusal, "%s");
    if (at == nullptr || mode_name == nullptr) bad_usage("%s", r.refusal);
    bad_usage("%.*s%s%s", static_cast<int>(at - r.refusal), r.refusal, mode_name, at + 2);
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
    if (s.long_list && s.json) bad_usage("%s", "--long and --json exclude each other");
    if (s.json && s.end == '\0') bad_usage("%s", "--null cannot be used with --json");
    if (!s.list && !s.serve && s.template_count == 0) bad_usage("%s", "no template given");
    if (s.file != nullptr && s.keep != nullptr) bad_usage("%s", "--keep cannot be used with --file");
}

// The templates read from the template file, and how many; freed by
// release_settings().
char **templates_from_file = nullptr;
size_t first_from_file = 0;

// Adds the lines of the template file to the templates of the command
// line: each line is one template, its newline dropped; any length.
void read_template_file(settings &s) {
    const bool from_stdin = std::strcmp(s.template_file, "-") == 0;
    FILE *in = from_stdin ? stdin : std::fopen(s.template_file, "re");
    if (in == nullptr) {
        say("cannot read the template file '%s': %s", s.template_file, std::strerror(errno));
        std::exit(2);
    }
    const size_t given = s.template_count;
    size_t room = given + 16;
    auto **all = static_cast<char **>(std::malloc(room * sizeof(char *)));
    size_t n = 0;
    for (; all != nullptr && n < s.template_count; ++n) all[n] = s.templates[n];
    char *line = nullptr;
    size_t cap = 0;
    ssize_t got;
    while (all != nullptr && (got = getline(&line, &cap, in)) >= 0) {
        if (got > 0 && line[got - 1] == '\n') line[--got] = '\0';
        if (n == room) {
            room *= 2;
            void *more = std::realloc(all, room * sizeof(char *));
            if (more == nullptr) {
                std::free(all);
                all = nullptr;
                break;
            }
            all = static_cast<char **>(more);
        }
        all[n++] = line;
        line = nullptr;
        cap = 0;
    }
    const bool failed = all == nullptr || std::ferror(in);
    std::free(line);
    if (!from_stdin) std::fclose(in);
    if (failed) {
        say("cannot read the template file '%s'", s.template_file);
        std::exit(2);
    }
    // The templates live as long as the tool runs.
    templates_from_file = all;
    first_from_file = given;
    s.templates = all;
    s.template_count = n;
}

}  // namespace

void release_settings(settings &s) {
    if (templates_from_file == nullptr || s.templates != templates_from_file) return;
    for (size_t i = first_from_file; i < s.template_count; ++i) std::free(s.templates[i]);
    std::free(templates_from_file);
    templates_from_file = nullptr;
    s.templates = nullptr;
    s.template_count = 0;
}

settings parse_arguments(int argc, char **argv) {
    const getopt_forms forms;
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
