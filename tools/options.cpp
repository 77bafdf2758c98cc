// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "options.h"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "formatname.h"
#include "messages.h"
#include "output.h"

namespace tool {

namespace {

constexpr const char request_limit_text[] = "1048576 bytes";

enum option_id {
    opt_null = '0',
    opt_event = 'e',
    opt_event_id = 'i',
    opt_video_source = 'v',
    opt_trigger = 't',
    opt_window = 'w',
    opt_user_string = 'u',
    opt_action_start = 'a',
    opt_c_value = 'c',
    opt_r_value = 'r',
    opt_b_value = 'b',
    opt_time = 'T',
    opt_file = 'f',
    opt_keep = 'k',
    opt_count = 'n',
    opt_size = 's',
    opt_list = 'l',
    opt_help = 'h',
    opt_sequence = 256,
    opt_max_sequence,
    opt_no_time,
    opt_no_save,
    opt_debug,
    opt_status_file,
    opt_version,
    opt_check,
    opt_ptz_preset,
    opt_long,
    opt_json,
    opt_explain,
    opt_serve,
    opt_all,
    opt_fail_on_advice,
    opt_template_file,
};

const struct option long_options[] = {
    {"event", required_argument, nullptr, opt_event},
    {"event-id", required_argument, nullptr, opt_event_id},
    {"video-source", required_argument, nullptr, opt_video_source},
    {"trigger", required_argument, nullptr, opt_trigger},
    {"window", required_argument, nullptr, opt_window},
    {"user-string", required_argument, nullptr, opt_user_string},
    {"action-start", required_argument, nullptr, opt_action_start},
    {"ptz-preset", required_argument, nullptr, opt_ptz_preset},
    {"c-value", required_argument, nullptr, opt_c_value},
    {"r-value", required_argument, nullptr, opt_r_value},
    {"b-value", required_argument, nullptr, opt_b_value},
    {"sequence", required_argument, nullptr, opt_sequence},
    {"max-sequence", required_argument, nullptr, opt_max_sequence},
    {"time", required_argument, nullptr, opt_time},
    {"file", required_argument, nullptr, opt_file},
    {"no-time", no_argument, nullptr, opt_no_time},
    {"keep", required_argument, nullptr, opt_keep},
    {"count", required_argument, nullptr, opt_count},
    {"size", required_argument, nullptr, opt_size},
    {"null", no_argument, nullptr, opt_null},
    {"no-save", no_argument, nullptr, opt_no_save},
    {"list", no_argument, nullptr, opt_list},
    {"check", no_argument, nullptr, opt_check},
    {"long", no_argument, nullptr, opt_long},
    {"json", no_argument, nullptr, opt_json},
    {"explain", no_argument, nullptr, opt_explain},
    {"serve", no_argument, nullptr, opt_serve},
    {"all", no_argument, nullptr, opt_all},
    {"fail-on-advice", no_argument, nullptr, opt_fail_on_advice},
    {"template-file", required_argument, nullptr, opt_template_file},
#if defined(FORMATNAME_TOOL_STATUS_FILE)
    {"status-file", required_argument, nullptr, opt_status_file},
#endif
    {"debug", no_argument, nullptr, opt_debug},
    {"help", no_argument, nullptr, opt_help},
    {"version", no_argument, nullptr, opt_version},
    {nullptr, 0, nullptr, 0},
};

const char short_options[] = "e:i:v:t:w:u:a:c:r:b:T:f:k:n:s:0lh";

// The long name of an option, for messages about option mixes.
const char *option_name(int id) {
    for (const struct option *o = long_options; o->name != nullptr; ++o)
        if (o->val == id) return o->name;
    return "?";
}

void usage() {
    print(
        "Usage: %s [OPTION]... TEMPLATE...\n"
        "       %s --check [--keep LETTERS] [--json] TEMPLATE...\n"
        "       %s --explain [--json] [OPTION]... TEMPLATE...\n"
        "       %s --list [--all] [--long | --json]\n"
        "       %s --serve [OPTION]...\n"
        "Expands each TEMPLATE into a name and prints it on a line of its own.\n"
        "\n"
        "Context (taken from the environment as formatname_init() does:\n"
        "FORMATNAME_EVENTNAME, FORMATNAME_EVENTID, ... or, without\n"
        "FORMATNAME_EVENTNAME, the older EVENTNAME, SEQNUM_FILE, ...). Each option\n"
        "below replaces its own field and leaves the others as the environment\n"
        "gives them; --event-id is refused next to the older set, whose sequence\n"
        "file it would replace:\n"
        "  -e, --event NAME          event name (#e)\n"
        "  -i, --event-id ID         event identifier: the sequence number lives in\n"
        "                            /var/run/event/ID.seq\n"
        "  -v, --video-source N      video source (#v, #V; PTZ, day/night, #D)\n"
        "  -t, --trigger TEXT        trigger (#t, #E)\n"
        "  -w, --window NAME         motion window (#w)\n"
        "  -u, --user-string TEXT    user string (#u)\n"
        "  -a, --action-start TEXT   action start time (#N)\n"
        "      --ptz-preset NAME     PTZ preset name (the preset sentence of #E)\n"
        "  -c, --c-value N           host value of #c (unsigned 32-bit)\n"
        "  -r, --r-value X           host value of #r and #R\n"
        "  -b, --b-value N           host value of #b and #B (unsigned 64-bit)\n"
        "      --sequence N          start at sequence number N\n"
        "      --max-sequence N      wrap to 1 above N (0: no maximum)\n"
        "Each N is a whole decimal number (unsigned 32-bit unless said otherwise)\n"
        "and X a finite decimal number; anything else is refused.\n"
        "\n"
        "Time (default: now):\n"
        "  -T, --time WHEN           SECONDS[.FRACTION] or SECONDS:MICROSECONDS since\n"
        "                            the epoch, or now\n"
        "  -f, --file NAME           name the file NAME: the time is taken from its\n"
        "                            last component (SECONDS:MICROSECONDS...) and #f\n"
        "                            gives NAME\n"
        "      --no-time             no time formatting: print the raw text\n"
        "\n"
        "Expansion:\n"
        "  -k, --keep LETTERS        leave the modifiers of these letters as written\n"
        "                            (not with --file)\n"
        "  -n, --count N             name N successive files (default 1)\n"
        "  -s, --size BYTES          size of the destination (default %zu)\n"
        "  -0, --null                end each name with a NUL byte instead of a\n"
        "                            newline (for xargs -0)\n"
        "\n"
        "The sequence number advances after each file, claimed under the lock of\n"
        "the sequence file when there is one; the next number is stored at the end.\n"
        "      --no-save             end with formatname_free() instead: nothing is\n"
        "                            stored\n"
        "\n"
        "Other:\n"
        "      --template-file FILE  take templates from FILE too, one a line (-: standard\n"
        "                            input), after those of the command line\n"
        "      --check               check each TEMPLATE instead of expanding it: one\n"
        "                            line per finding, with its byte offset; advice\n"
        "                            (nothing tells two files of a second apart, bytes\n"
        "                            that are not UTF-8) ends in \"(advice)\"; exit\n"
        "                            status 1 when there is an error\n"
        "      --fail-on-advice      with --check or --explain: exit status 1 for\n"
        "                            advice too\n"
        "      --explain             explain each TEMPLATE: every element with its\n"
        "                            description, the findings, and the name it gives\n"
        "                            now with this camera's values (no sequence number\n"
        "                            is stored); exit status as --check\n"
        "      --serve               answer JSON requests, one a line on standard\n"
        "                            input, with one JSON line each until the end of\n"
        "                            the input: {\"op\":\"explain\"|\"check\"|\"expand\"|\n"
        "                            \"list\", ...}; a request longer than %s is\n"
        "                            refused with an error answer; nothing is stored\n"
        "  -l, --list                list the modifiers this camera offers: the\n"
        "                            catalogue's offer, then #s and #S\n"
        "      --all                 with --list: every code the engine expands, with\n"
        "                            its section and whether the catalogue offers it\n"
        "      --long                with --list: each code with its description\n"
        "      --json                write JSON instead, one answer a line, as\n"
        "                            --serve does (schema 1): an answer per template\n"
        "                            with --check and --explain, one with --list,\n"
        "                            otherwise one per name\n"
#if defined(FORMATNAME_TOOL_STATUS_FILE)
        "      --status-file FILE    load the status cache stand-in from FILE\n"
#endif
        "      --debug               show the library's debug messages too\n"
        "  -h, --help                show this help\n"
        "      --version             show the version of the tool and of the library\n"
        "--check takes only --keep, and --list no template; --explain and --serve\n"
        "take the context and --time, not the options of naming files: options\n"
        "that would do nothing next to them are refused.\n"
        "\n"
        "Exit status: 0 when every template expanded; 1 when a template did not fit,\n"
        "expanded to nothing or to a single blank (a time of 0 or less, a file name\n"
        "without a time), or the context could not be created, or --check found\n"
        "something, or the output or the sequence number could not be written; 2 for\n"
        "bad usage; 3 when a file's sequence number could not be claimed from the\n"
        "sequence file: no name is printed for that file or any after it. Library\n"
        "messages go to the system log and to standard error.\n",
        program, program, program, program, program, default_size, request_limit_text);
}

// Whole-string unsigned decimal numbers only: a shell typo must not turn
// into a silent 0.
bool parse_unsigned(const char *text, uint64_t max, uint64_t &out) {
    if (text == nullptr || *text < '0' || *text > '9') return false;
    errno = 0;
    char *end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || v > max) return false;
    out = v;
    return true;
}

// The length of the run of decimal digits at p.
size_t digits_at(const char *p) {
    size_t n = 0;
    while (p[n] >= '0' && p[n] <= '9') ++n;
    return n;
}

// A finite decimal number written as such: [+-]DIGITS[.DIGITS][e[+-]DIGITS]
// with a digit before or after the point. No leading blank, no "nan" or
// "inf", no hexadecimal form (which strtod would take), nothing after it.
bool parse_double(const char *text, double &out) {
    if (text == nullptr) return false;
    const char *p = text;
    if (*p == '+' || *p == '-') ++p;
    size_t mantissa = digits_at(p);
    p += mantissa;
    if (*p == '.') {
        const size_t fraction = digits_at(p + 1);
        mantissa += fraction;
        p += 1 + fraction;
    }
    if (mantissa == 0) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        const size_t exponent = digits_at(p);
        if (exponent == 0) return false;
        p += exponent;
    }
    if (*p != '\0') return false;
    errno = 0;
    char *end = nullptr;
    double v = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// SECONDS[.FRACTION] (up to six digits of fraction) or SECONDS:MICROSECONDS.
// Seconds may be negative: the library writes " " for such a time.
bool parse_time(const char *text, wide_time &out) {
    if (std::strcmp(text, "now") == 0) {
        out = now();
        return true;
    }
    if (*text != '-' && (*text < '0' || *text > '9')) return false;
    errno = 0;
    char *end = nullptr;
    long long sec = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text) return false;
#if !defined(FORMATNAME_TIME_FORMS)
    // Without a 64-bit form of the calls, a time the C library's time_t
    // cannot hold cannot be passed: refused rather than cut.
    if (sec < std::numeric_limits<time_t>::min() || sec > std::numeric_limits<time_t>::max()) return false;
#endif
    int64_t usec = 0;
    if (*end == '.') {
        const char *p = end + 1;
        int digits = 0;
        for (; *p >= '0' && *p <= '9' && digits < 6; ++p, ++digits) usec = usec * 10 + (*p - '0');
        if (digits == 0 || *p != '\0') return false;
        for (; digits < 6; ++digits) usec *= 10;
    } else if (*end == ':') {
        uint64_t u = 0;
        if (!parse_unsigned(end + 1, 999999, u)) return false;
        usec = static_cast<int64_t>(u);
    } else if (*end != '\0') {
        return false;
    }
    out.sec = sec;
    out.usec = usec;
    return true;
}

void set_time_mode(settings &s, decltype(settings::time_mode) mode) {
    if (s.time_mode != settings::time_now && s.time_mode != mode)
        bad_usage("%s", "--time, --file and --no-time exclude each other");
    s.time_mode = mode;
}

uint32_t parse_u32(const char *text, const char *what) {
    uint64_t n = 0;
    if (!parse_unsigned(text, UINT32_MAX, n)) bad_usage("%s: %s", what, quoted(text).text);
    return static_cast<uint32_t>(n);
}

// Refuses what --check, --list, --explain and --serve would silently
// ignore.
void refuse_idle_options(const settings &s) {
    if (s.check + s.list + s.explain + s.serve > 1) {
        if (s.check && s.list) bad_usage("%s", "--check and --list exclude each other");
        bad_usage("%s", "--check, --list, --explain and --serve exclude each other");
    }
    if (s.explain || s.serve) {
        const char *mode = s.explain ? "--explain" : "--serve";
        if (s.naming_option != 0) bad_usage("%s cannot be used with --%s", mode, option_name(s.naming_option));
        if (s.long_list) bad_usage("%s", "--long goes with --list");
    }
    if (s.serve) {
        if (s.keep != nullptr) bad_usage("%s", "--serve takes the keep list in each request");
        if (s.template_count > 0) bad_usage("--serve takes no template, got %s", quoted(s.templates[0]).text);
        if (s.template_file != nullptr) bad_usage("%s", "--serve takes no --template-file");
        if (s.fail_on_advice) bad_usage("%s", "--fail-on-advice goes with --check or --explain");
    }
    if (s.all && !s.list) bad_usage("%s", "--all goes with --list");
    if (s.fail_on_advice && !s.check && !s.explain) bad_usage("%s", "--fail-on-advice goes with --check or --explain");
    if (s.check) {
        if (s.expansion_option != 0) bad_usage("--check cannot be used with --%s", option_name(s.expansion_option));
        if (s.status_file != nullptr) bad_usage("%s", "--check cannot be used with --status-file");
    }
    if (s.list) {
        if (s.expansion_option != 0) bad_usage("--list cannot be used with --%s", option_name(s.expansion_option));
        if (s.keep != nullptr) bad_usage("%s", "--list cannot be used with --keep");
        if (s.template_count > 0) bad_usage("--list takes no template, got %s", quoted(s.templates[0]).text);
        if (s.template_file != nullptr) bad_usage("%s", "--list takes no --template-file");
    }
    if (s.long_list && !s.list) bad_usage("%s", "--long goes with --list");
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
    settings s;
    uint64_t n = 0;
    int c;
    while ((c = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1) {
        switch (c) {
        case opt_keep: case opt_list: case opt_check: case opt_status_file: case opt_debug:
        case opt_help: case opt_version: case opt_long: case opt_json: case opt_explain: case opt_serve:
        case opt_all: case opt_fail_on_advice: case opt_template_file:
            break;
        default:
            if (s.expansion_option == 0) s.expansion_option = c;
            break;
        }
        switch (c) {
        case opt_count: case opt_size: case opt_null: case opt_file: case opt_no_time: case opt_no_save:
            if (s.naming_option == 0) s.naming_option = c;
            break;
        default: break;
        }
        switch (c) {
        case opt_event: s.field[field_event] = optarg; break;
        case opt_event_id: s.field[field_event_id] = optarg; break;
        case opt_video_source:
            s.video_source = parse_u32(optarg, "bad video source");
            s.field[field_video_source] = optarg;
            break;
        case opt_trigger: s.field[field_trigger] = optarg; break;
        case opt_window: s.field[field_window] = optarg; break;
        case opt_user_string: s.field[field_user_string] = optarg; break;
        case opt_action_start: s.field[field_action_start] = optarg; break;
        case opt_ptz_preset: s.ptz_preset = optarg; break;
        case opt_c_value:
            s.c_value = parse_u32(optarg, "bad value for --c-value");
            s.have_c = true;
            break;
        case opt_r_value:
            if (!parse_double(optarg, s.r_value)) bad_usage("bad value for --r-value: %s", quoted(optarg).text);
            s.have_r = true;
            break;
        case opt_b_value:
            if (!parse_unsigned(optarg, UINT64_MAX, n)) bad_usage("bad value for --b-value: %s", quoted(optarg).text);
            s.b_value = n;
            s.have_b = true;
            break;
        case opt_sequence:
            s.sequence = parse_u32(optarg, "bad sequence number");
            s.have_sequence = true;
            break;
        case opt_max_sequence:
            s.max_sequence = parse_u32(optarg, "bad maximum sequence number");
            s.have_max_sequence = true;
            break;
        case opt_time:
            set_time_mode(s, settings::time_given);
            if (!parse_time(optarg, s.when)) bad_usage("bad time: %s", quoted(optarg).text);
            break;
        case opt_file:
            set_time_mode(s, settings::time_file);
            s.file = optarg;
            break;
        case opt_no_time: set_time_mode(s, settings::time_none); break;
        case opt_keep: s.keep = optarg; break;
        case opt_count:
            if (!parse_unsigned(optarg, largest_count, n) || n == 0)
                bad_usage("bad count: %s: a whole number from 1 to %lu", quoted(optarg).text, largest_count);
            s.count = static_cast<unsigned long>(n);
            break;
        case opt_size:
            if (!parse_unsigned(optarg, largest_size, n) || n == 0)
                bad_usage("bad size: %s: a whole number of bytes from 1 to %zu", quoted(optarg).text, largest_size);
            s.size = static_cast<size_t>(n);
            break;
        case opt_null: s.end = '\0'; break;
        case opt_no_save: s.save = false; break;
        case opt_list: s.list = true; break;
        case opt_check: s.check = true; break;
        case opt_long: s.long_list = true; break;
        case opt_json: s.json = true; break;
        case opt_explain: s.explain = true; break;
        case opt_serve: s.serve = true; break;
        case opt_all: s.all = true; break;
        case opt_fail_on_advice: s.fail_on_advice = true; break;
        case opt_template_file: s.template_file = optarg; break;
        case opt_status_file: s.status_file = optarg; break;
        case opt_debug: s.debug = true; break;
        case opt_help:
            usage();
            std::exit(output_written() ? 0 : 1);
        case opt_version:
            // The header this tool was built with, and the library it runs with.
            print("formatname %s\nlibformatname %s\n", FORMATNAME_VERSION, formatname_version());
            std::exit(output_written() ? 0 : 1);
        default:
            // getopt_long has already named the bad option.
            usage_failed();
        }
    }
    s.templates = argv + optind;
    s.template_count = static_cast<size_t>(argc - optind);
    if (s.template_file != nullptr && !s.serve && !s.list) read_template_file(s);
    refuse_idle_options(s);
    return s;
}

}  // namespace tool
