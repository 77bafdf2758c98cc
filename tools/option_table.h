// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The tool's options, one row each: getopt's forms, the modes where the
// option does something, its argument, what it sets and its lines of
// --help. The parser, the refusal of options that would do nothing and
// --help are all read from the rows, so an option is added in one place.
#pragma once

#include <cstddef>

#include "options.h"

namespace tool {

// What the tool does with its templates: names files (no mode option
// given), or the mode one option selects.
enum mode : unsigned {
    mode_expand = 1u << 0,
    mode_check = 1u << 1,
    mode_explain = 1u << 2,
    mode_serve = 1u << 3,
    mode_list = 1u << 4,
};
constexpr unsigned every_mode = mode_expand | mode_check | mode_explain | mode_serve | mode_list;
// The context and the time: wherever a name is made.
constexpr unsigned naming_modes = mode_expand | mode_explain | mode_serve;

struct option_row {
    // getopt's long form; null: the row is text of --help only.
    const char *name = nullptr;
    // getopt's short form; 0: none.
    char letter = 0;
    // The argument's name in --help; null: the option takes none.
    const char *argument = nullptr;
    // The modes where the option does something; given in any other one,
    // it is refused rather than ignored.
    unsigned modes = every_mode;
    // Takes the option's argument (null when it takes none) into the
    // settings; refuses a bad one with bad_usage().
    void (*set)(settings &s, const char *argument) = nullptr;
    // An option that shows something and ends the tool (--help): shown
    // once the whole command line is read without fault, whatever came
    // after it; of several, the first row's.
    void (*show)(const settings &s) = nullptr;
    // --help's words for it: lines split at '\n', the first after the
    // option's forms, the others from the same column. A text row is
    // printed as it stands.
    const char *help = nullptr;
    // In the modes of refused_in the refusal says refusal (a "%s" in it
    // is the mode's option); in the others "--MODE cannot be used with
    // --NAME".
    unsigned refused_in = 0;
    const char *refusal = nullptr;
};

extern const option_row option_rows[];
extern const size_t option_row_count;
// Room the parser keeps for the rows (the table's compile checks it).
constexpr size_t option_row_limit = 96;

// The option that selects a mode, as messages name it ("--check"); null
// for naming files, which no option selects.
const char *mode_option(unsigned mode);

// --help and --version, on standard output.
void print_help(const settings &s);
void print_version(const settings &s);

}  // namespace tool
