// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// --help, laid out from the option rows, and --version.
#include <cstring>

#include "formatname.h"
#include "messages.h"
#include "option_table.h"
#include "output.h"
#include "text.h"

namespace tool {

namespace {

// Where the words of an option start, after "  -e, --event NAME".
constexpr int help_column = 28;

void print_row(const option_row &r) {
    // "  -e, " or six blanks, then the long form and the argument.
    if (r.letter != 0)
        print("  -%c, ", r.letter);
    else
        print("      ");
    int used = 6 + 2 + static_cast<int>(std::strlen(r.name));
    if (r.argument != nullptr) {
        print("--%s %s", r.name, r.argument);
        used += 1 + static_cast<int>(std::strlen(r.argument));
    } else {
        print("--%s", r.name);
    }
    // Forms too long for the column get the words on the next line.
    if (used > help_column - 2) {
        print("\n");
        used = 0;
    }
    const char *line = _(r.help);
    for (;;) {
        const char *end = std::strchr(line, '\n');
        const int length = end != nullptr ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
        print("%*s%.*s\n", help_column - used, "", length, line);
        if (end == nullptr) break;
        line = end + 1;
        used = 0;
    }
}

}  // namespace

void print_help(const settings &) {
    print(_("Usage: %s [OPTION]... TEMPLATE...\n"
          "       %s --check [--keep LETTERS] [--json] TEMPLATE...\n"
          "       %s --explain [--json] [OPTION]... TEMPLATE...\n"
          "       %s --list [--all] [--long | --json]\n"
          "       %s --serve [OPTION]...\n"
          "Expands each TEMPLATE into a name and prints it on a line of its own.\n"),
          program, program, program, program, program);
    for (size_t i = 0; i < option_row_count; ++i) {
        const option_row &r = option_rows[i];
        if (r.name == nullptr)
            print("%s\n", _(r.help));
        else
            print_row(r);
    }
}

void print_version(const settings &) {
    // The header this tool was built with, and the library it runs with.
    print("formatname %s\nlibformatname %s\n", FORMATNAME_VERSION, formatname_version());
}

}  // namespace tool
