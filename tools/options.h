// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The command line: what each option sets, and the mixes that are refused.
#pragma once

#include <cstddef>
#include <cstdint>

#include "times.h"

namespace tool {

// Room for any path a camera program names; --size shrinks it to try the
// overflow behaviour.
constexpr size_t default_size = 4096;
constexpr size_t largest_size = 1u << 20;
constexpr unsigned long largest_count = 1000000;
// A template file is read up to this many bytes, each line up to the
// longest template the library explains (FORMATNAME_LONGEST_TEMPLATE).
constexpr size_t largest_template_file = 4u << 20;

// The fields of the context that options set, each replacing its own field
// of the context the environment gives.
enum context_field {
    field_event,
    field_event_id,
    field_video_source,
    field_trigger,
    field_window,
    field_user_string,
    field_action_start,
    field_count
};

struct settings {
    // Null fields are not given.
    const char *field[field_count] = {};
    uint32_t video_source = 0;
    const char *ptz_preset = nullptr;

    bool have_c = false, have_r = false, have_b = false;
    uint32_t c_value = 0;
    double r_value = 0;
    uint64_t b_value = 0;
    bool have_sequence = false, have_max_sequence = false;
    uint32_t sequence = 0, max_sequence = 0;

    enum { time_now, time_given, time_file, time_none } time_mode = time_now;
    wide_time when;
    const char *file = nullptr;

    const char *keep = nullptr;
    unsigned long count = 1;
    size_t size = default_size;
    char end = '\n';
    bool save = true;
    bool list = false;
    bool check = false;
    bool long_list = false;
    bool json = false;
    bool explain = false;
    bool serve = false;
    bool all = false;
    bool fail_on_advice = false;
    // The file system profile of --check and --explain (enum
    // formatname_profile), and the name rules of every context (enum
    // formatname_name_rules).
    int profile = 0;
    int names = 0;
    // Templates one a line, after those of the command line; "-": stdin.
    const char *template_file = nullptr;
    bool debug = false;
    const char *status_file = nullptr;

    char **templates = nullptr;
    // For each template, its line in the template file; 0 for one of the
    // command line. Null when no template file was read.
    size_t *template_lines = nullptr;
    size_t template_count = 0;
};

// The settings of the command line (the options are the rows of
// option_table.h). Once all of it is read without fault, prints --help or
// --version and exits; exits with status 2 after saying what is wrong.
settings parse_arguments(int argc, char **argv);

// Frees what parse_arguments() allocated (the templates of a template file).
void release_settings(settings &s);

}  // namespace tool
