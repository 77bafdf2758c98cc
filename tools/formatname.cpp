// formatname: expands file name templates from a shell.
//
// A host of the public API like any camera program: it creates one
// formatting context (from the environment, with options replacing single
// fields), expands each template for one or more successive files, and ends
// the context, which persists the sequence number where the context has a
// sequence file.
//
// It also checks templates (--check) and lists the modifiers the camera
// offers (--list).
//
// Exit status: 0 when every template expanded, 1 when one did not (it did
// not fit, expanded to nothing or to a single blank), the context could not
// be created, the sequence number could not be stored, a check found
// something or the output could not be written, 2 for bad usage.
//
// The tool needs nothing of the C++ runtime: a camera's flash has no room
// for libstdc++, so it keeps to plain arrays and the C library.
#include <getopt.h>
#include <syslog.h>
#include <sys/time.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "formatname.h"
#include "json_output.h"

#if defined(FORMATNAME_TOOL_STATUS_FILE)
#include "statuscache_control.h"
#endif

namespace {

const char *program = "formatname";

// Room for any path a camera program names; --size shrinks it to try the
// overflow behaviour.
constexpr size_t default_size = 4096;
constexpr size_t largest_size = 1u << 20;
constexpr unsigned long largest_count = 1000000;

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

void usage(FILE *out) {
    std::fprintf(out,
        "Usage: %s [OPTION]... TEMPLATE...\n"
        "       %s --check [--keep LETTERS] TEMPLATE...\n"
        "       %s --list [--long | --json]\n"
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
        "      --check               check each TEMPLATE instead of expanding it: one\n"
        "                            line per finding, with its byte offset; exit\n"
        "                            status 1 when there is any\n"
        "  -l, --list                list the modifiers this camera offers: the\n"
        "                            catalogue's offer, then #s and #S\n"
        "      --long                with --list: each code with its description\n"
        "      --json                write JSON instead: with --list an entry per code\n"
        "                            (code, description, argument, example), with\n"
        "                            --check an entry per template with its findings\n"
        "                            (kind, offset, length, text), otherwise an entry\n"
        "                            per name (name, length, result)\n"
#if defined(FORMATNAME_TOOL_STATUS_FILE)
        "      --status-file FILE    load the status cache stand-in from FILE\n"
#endif
        "      --debug               show the library's debug messages too\n"
        "  -h, --help                show this help\n"
        "      --version             show the version of the tool and of the library\n"
        "--check takes only --keep, and --list no template: options that would do\n"
        "nothing next to them are refused.\n"
        "\n"
        "Exit status: 0 when every template expanded; 1 when a template did not fit,\n"
        "expanded to nothing or to a single blank (a time of 0 or less, a file name\n"
        "without a time), or the context could not be created, or --check found\n"
        "something, or the output or the sequence number could not be written; 2 for\n"
        "bad usage. Library messages go to the system log and to standard error.\n",
        program, program, program, default_size);
}

[[noreturn]] void bad_usage(const char *fmt, const char *arg) {
    std::fprintf(stderr, "%s: ", program);
    // The formats are the tool's own messages, each with one %s.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::fprintf(stderr, fmt, arg);
#pragma GCC diagnostic pop
    std::fprintf(stderr, "\nTry '%s --help' for more information.\n", program);
    std::exit(2);
}

// The first failure to write standard output, kept until the end so that a
// full disk or a closed pipe is reported once and the status says so.
int write_error = 0;

bool emit(const char *text, char end) {
    if (write_error != 0) return false;
    if (std::fputs(text, stdout) < 0 || std::putchar(end) == EOF) {
        write_error = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

// Flushes standard output; false, after saying why, when anything written
// to it was lost.
bool output_written() {
    static bool reported = false;
    if (reported) return false;
    errno = 0;
    if (std::fflush(stdout) != 0 && write_error == 0) write_error = errno != 0 ? errno : EIO;
    if (std::ferror(stdout) && write_error == 0) write_error = EIO;
    if (write_error == 0) return true;
    std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(write_error));
    reported = true;
    return false;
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

// A finite decimal number written as such: no leading blank, no "nan" or
// "inf", nothing after it.
bool parse_double(const char *text, double &out) {
    if (text == nullptr) return false;
    const char *p = text;
    if (*p == '+' || *p == '-') ++p;
    if (*p == '.') ++p;
    if (*p < '0' || *p > '9') return false;
    errno = 0;
    char *end = nullptr;
    double v = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// A time in 64 bits, as the tool reads and passes it whatever width time_t
// has in this build: a 32-bit camera with 64-bit times names files after
// 2038 as a 64-bit one does.
struct wide_time {
    int64_t sec = 0;
    int64_t usec = 0;
};

wide_time now() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return {static_cast<int64_t>(tv.tv_sec), static_cast<int64_t>(tv.tv_usec)};
}

// Whether the time has a local time here: it fits time_t and converts.
bool has_local_time(const wide_time &t) {
    if (t.sec < std::numeric_limits<time_t>::min() || t.sec > std::numeric_limits<time_t>::max()) return false;
    const time_t seconds = static_cast<time_t>(t.sec);
    struct tm local;
    return localtime_r(&seconds, &local) != nullptr;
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

// Expands tmpl at the time t: through the 64-bit form of the call where
// the C library has both widths of struct timeval.
int expand_at(char *dst, size_t size, const char *tmpl, formatname_context *ctx, const wide_time &t,
              const char *keep) {
#if defined(FORMATNAME_TIME_FORMS)
    const struct formatname_timeval64 when = {t.sec, t.usec};
    return formatstring_full_time64(dst, size, tmpl, ctx, &when, keep);
#else
    struct timeval when;
    when.tv_sec = static_cast<time_t>(t.sec);
    when.tv_usec = static_cast<suseconds_t>(t.usec);
    return formatstring_full(dst, size, tmpl, ctx, &when, keep);
#endif
}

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

// The variables of the newer environment set, in the order of the fields.
constexpr const char *newer_variables[field_count] = {
    "FORMATNAME_EVENTNAME",     "FORMATNAME_EVENTID",     "FORMATNAME_VIDEOSOURCE",
    "FORMATNAME_TRIGGER",       "FORMATNAME_MOTION_WINDOW_NAME", "FORMATNAME_USER_STRING",
    "START_PARAMETER_ACTION_START_TIMESTAMP",
};

// The variables of the older set: an event identifier next to any of them
// would silently drop them, or the sequence file SEQNUM_FILE names.
constexpr const char *older_variables[] = {"EVENTNAME", "SEQNUM_FILE", "MAXSEQ", "IMAGE",
                                           "TRIGGER",   "MOTIONWINDOW", "PTZPRESET"};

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
    bool debug = false;
    const char *status_file = nullptr;
    // The first option given that only matters when templates are
    // expanded, for refusing it next to --check and --list; 0: none.
    int expansion_option = 0;

    char **templates = nullptr;
    size_t template_count = 0;
};

void set_time_mode(settings &s, decltype(settings::time_mode) mode) {
    if (s.time_mode != settings::time_now && s.time_mode != mode)
        bad_usage("%s", "--time, --file and --no-time exclude each other");
    s.time_mode = mode;
}

uint32_t parse_u32(const char *text, const char *what) {
    uint64_t n = 0;
    if (!parse_unsigned(text, UINT32_MAX, n)) bad_usage(what, text);
    return static_cast<uint32_t>(n);
}

// Refuses what --check and --list would silently ignore.
void refuse_idle_options(const settings &s) {
    if (s.check && s.list) bad_usage("%s", "--check and --list exclude each other");
    if (s.check) {
        if (s.expansion_option != 0) bad_usage("--check cannot be used with --%s", option_name(s.expansion_option));
        if (s.status_file != nullptr) bad_usage("%s", "--check cannot be used with --status-file");
    }
    if (s.list) {
        if (s.expansion_option != 0) bad_usage("--list cannot be used with --%s", option_name(s.expansion_option));
        if (s.keep != nullptr) bad_usage("%s", "--list cannot be used with --keep");
        if (s.template_count > 0) bad_usage("--list takes no template, got '%s'", s.templates[0]);
    }
    if (s.long_list && !s.list) bad_usage("%s", "--long goes with --list");
    if (s.long_list && s.json) bad_usage("%s", "--long and --json exclude each other");
    if (s.json && s.end == '\0') bad_usage("%s", "--null cannot be used with --json");
    if (!s.list && s.template_count == 0) bad_usage("%s", "no template given");
    if (s.file != nullptr && s.keep != nullptr) bad_usage("%s", "--keep cannot be used with --file");
}

settings parse_arguments(int argc, char **argv) {
    settings s;
    uint64_t n = 0;
    int c;
    while ((c = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1) {
        switch (c) {
        case opt_keep: case opt_list: case opt_check: case opt_status_file: case opt_debug:
        case opt_help: case opt_version: case opt_long: case opt_json:
            break;
        default:
            if (s.expansion_option == 0) s.expansion_option = c;
            break;
        }
        switch (c) {
        case opt_event: s.field[field_event] = optarg; break;
        case opt_event_id: s.field[field_event_id] = optarg; break;
        case opt_video_source:
            s.video_source = parse_u32(optarg, "bad video source: '%s'");
            s.field[field_video_source] = optarg;
            break;
        case opt_trigger: s.field[field_trigger] = optarg; break;
        case opt_window: s.field[field_window] = optarg; break;
        case opt_user_string: s.field[field_user_string] = optarg; break;
        case opt_action_start: s.field[field_action_start] = optarg; break;
        case opt_ptz_preset: s.ptz_preset = optarg; break;
        case opt_c_value:
            s.c_value = parse_u32(optarg, "bad value for --c-value: '%s'");
            s.have_c = true;
            break;
        case opt_r_value:
            if (!parse_double(optarg, s.r_value)) bad_usage("bad value for --r-value: '%s'", optarg);
            s.have_r = true;
            break;
        case opt_b_value:
            if (!parse_unsigned(optarg, UINT64_MAX, n)) bad_usage("bad value for --b-value: '%s'", optarg);
            s.b_value = n;
            s.have_b = true;
            break;
        case opt_sequence:
            s.sequence = parse_u32(optarg, "bad sequence number: '%s'");
            s.have_sequence = true;
            break;
        case opt_max_sequence:
            s.max_sequence = parse_u32(optarg, "bad maximum sequence number: '%s'");
            s.have_max_sequence = true;
            break;
        case opt_time:
            set_time_mode(s, settings::time_given);
            if (!parse_time(optarg, s.when)) bad_usage("bad time: '%s'", optarg);
            break;
        case opt_file:
            set_time_mode(s, settings::time_file);
            s.file = optarg;
            break;
        case opt_no_time: set_time_mode(s, settings::time_none); break;
        case opt_keep: s.keep = optarg; break;
        case opt_count:
            if (!parse_unsigned(optarg, largest_count, n) || n == 0) bad_usage("bad count: '%s'", optarg);
            s.count = static_cast<unsigned long>(n);
            break;
        case opt_size:
            if (!parse_unsigned(optarg, largest_size, n) || n == 0) bad_usage("bad size: '%s'", optarg);
            s.size = static_cast<size_t>(n);
            break;
        case opt_null: s.end = '\0'; break;
        case opt_no_save: s.save = false; break;
        case opt_list: s.list = true; break;
        case opt_check: s.check = true; break;
        case opt_long: s.long_list = true; break;
        case opt_json: s.json = true; break;
        case opt_status_file: s.status_file = optarg; break;
        case opt_debug: s.debug = true; break;
        case opt_help:
            usage(stdout);
            std::exit(output_written() ? 0 : 1);
        case opt_version:
            // The header this tool was built with, and the library it runs with.
            std::printf("formatname %s\nlibformatname %s\n", FORMATNAME_VERSION, formatname_version());
            std::exit(output_written() ? 0 : 1);
        default:
            // getopt_long has already named the bad option.
            std::fprintf(stderr, "Try '%s --help' for more information.\n", program);
            std::exit(2);
        }
    }
    s.templates = argv + optind;
    s.template_count = static_cast<size_t>(argc - optind);
    refuse_idle_options(s);
    return s;
}

// The sequence numbers are not offered by the catalogue's table, yet every
// camera expands them and --check asks for one: the list offers them too.
constexpr const char *always_offered[] = {"#s", "#S"};

// One code of the list: its text, or with --long a line with its
// description, or with --json an entry.
void list_entry(const settings &s, const char *code, bool first) {
    const formatname_description *d = formatname_describe(code);
    if (s.json) {
        std::fputs(first ? "[\n" : ",\n", stdout);
        std::fputs("{", stdout);
        json::key(stdout, "code");
        json::string(stdout, code);
        std::fputs(",", stdout);
        json::key(stdout, "description");
        json::string(stdout, d ? d->meaning : "");
        std::fputs(",", stdout);
        json::key(stdout, "argument");
        json::string(stdout, d ? d->argument : "");
        std::fputs(",", stdout);
        json::key(stdout, "example");
        json::string(stdout, d ? d->example : "");
        std::fputs("}", stdout);
    } else if (s.long_list) {
        std::printf("%-6s %s", code, d ? d->meaning : "");
        if (d && d->argument[0] != '\0') std::printf("; takes %s", d->argument);
        if (d && d->example[0] != '\0') std::printf("; example: %s", d->example);
        std::putchar('\n');
    } else {
        emit(code, '\n');
    }
}

int list_modifiers(const settings &s) {
    formatname_modifier *list = formatname_get_modifiers();
    if (list == nullptr) {
        std::fprintf(stderr, "%s: the list of modifiers is not available\n", program);
        return 1;
    }
    // The list ends at its first row that is not listed; the library gives
    // it room for every row of the table and the end row.
    bool first = true;
    for (size_t i = 0; i <= FORMATNAME_MODIFIER_COUNT && list[i].listed && write_error == 0; ++i) {
        list_entry(s, list[i].text ? list[i].text : "", first);
        first = false;
    }
    formatname_release_modifiers(list);
    for (const char *code : always_offered) {
        list_entry(s, code, first);
        first = false;
    }
    if (s.json) std::fputs(first ? "[]\n" : "\n]\n", stdout);
    return 0;
}

// What a finding's code needs, when the catalogue describes an argument
// for it: "#TC0" and "#TC" at the end need a sensor number.
const formatname_description *needs(const char *at, const formatname_finding &f) {
    if (f.kind != FORMATNAME_FINDING_MALFORMED && f.kind != FORMATNAME_FINDING_UNFINISHED) return nullptr;
    const formatname_description *d = formatname_describe_at(at);
    return d != nullptr && d->argument[0] != '\0' ? d : nullptr;
}

void json_finding(const char *tmpl, const formatname_finding &f, bool first) {
    std::fputs(first ? "" : ",", stdout);
    std::fputs("{", stdout);
    json::key(stdout, "kind");
    json::string(stdout, formatname_finding_name(f.kind));
    std::printf(",\"offset\":%zu,\"length\":%zu,", f.position, f.length);
    json::key(stdout, "text");
    json::string(stdout, tmpl + f.position, f.length);
    std::fputs(",", stdout);
    json::key(stdout, "message");
    json::string(stdout, formatname_finding_text(f.kind));
    if (const formatname_description *d = needs(tmpl + f.position, f)) {
        std::fputs(",", stdout);
        json::key(stdout, "needs");
        json::string(stdout, d->argument);
        std::fputs(",", stdout);
        json::key(stdout, "example");
        json::string(stdout, d->example);
    }
    std::fputs("}", stdout);
}

// Prints each finding of each template on a line of its own; 0 when there
// were none, 1 when there were. Checking needs no context, no time and no
// device.
int check_templates(const settings &s) {
    int status = 0;
    formatname_finding *findings = nullptr;
    size_t room = 0;
    for (size_t t = 0; t < s.template_count && write_error == 0; ++t) {
        const char *tmpl = s.templates[t];
        size_t n = formatname_check(tmpl, s.keep, nullptr, 0);
        if (n > room) {
            void *more = std::realloc(findings, n * sizeof *findings);
            if (more == nullptr) {
                std::fprintf(stderr, "%s: out of memory\n", program);
                std::free(findings);
                return 1;
            }
            findings = static_cast<formatname_finding *>(more);
            room = n;
        }
        n = formatname_check(tmpl, s.keep, findings, room);
        if (n > room) n = room;
        if (s.json) {
            std::fputs(t == 0 ? "[\n{" : ",\n{", stdout);
            json::key(stdout, "template");
            json::string(stdout, tmpl);
            std::fputs(",\"findings\":[", stdout);
        }
        for (size_t i = 0; i < n; ++i) {
            const formatname_finding &f = findings[i];
            status = 1;
            if (s.json) {
                json_finding(tmpl, f, i == 0);
                continue;
            }
            if (f.length > 0)
                std::printf("'%s' offset %zu: %.*s: %s", tmpl, f.position, static_cast<int>(f.length),
                            tmpl + f.position, formatname_finding_text(f.kind));
            else
                std::printf("'%s' offset %zu: %s", tmpl, f.position, formatname_finding_text(f.kind));
            if (const formatname_description *d = needs(tmpl + f.position, f))
                std::printf(": %s takes %s, as in %s", d->code, d->argument, d->example);
            std::putchar('\n');
        }
        if (s.json) std::fputs("]}", stdout);
    }
    if (s.json) std::fputs(s.template_count > 0 ? "\n]\n" : "[]\n", stdout);
    std::free(findings);
    return status;
}

// Stores a copy of value into a text field of the context, releasing the
// text it held: the context owns its texts.
bool replace_text(char *&field, const char *value) {
    char *copy = strdup(value);
    if (copy == nullptr) return false;
    std::free(field);
    field = copy;
    return true;
}

bool older_set_present() {
    for (const char *name : older_variables)
        if (std::getenv(name) != nullptr) return true;
    return false;
}

// The environment's context, as formatname_init() makes it, with each field
// an option gives replacing the environment's one.
formatname_context *create_context(const settings &s) {
    const char *const *f = s.field;
    bool any = false;
    for (size_t i = 0; i < field_count; ++i) any = any || f[i] != nullptr;

    formatname_context *ctx = nullptr;
    if (!any) {
        ctx = formatname_init();
    } else if (std::getenv(newer_variables[field_event]) != nullptr || f[field_event_id] != nullptr) {
        // The newer set: creation reads the sequence file of the event
        // identifier, so the merged values go in before it.
        if (std::getenv(newer_variables[field_event]) == nullptr && older_set_present())
            bad_usage("%s", "--event-id cannot be used with the older environment set (EVENTNAME, "
                            "SEQNUM_FILE, ...): set FORMATNAME_EVENTNAME instead");
        const char *v[field_count];
        for (size_t i = 0; i < field_count; ++i) v[i] = f[i] != nullptr ? f[i] : std::getenv(newer_variables[i]);
        ctx = formatname_init_event_name(v[field_event] ? v[field_event] : "", v[field_event_id],
                                         v[field_video_source], v[field_trigger], v[field_window],
                                         v[field_user_string], v[field_action_start]);
    } else {
        // The older set (or none at all): its sequence file stays, the
        // options replace the texts and the video source.
        ctx = formatname_init();
        if (ctx == nullptr) return nullptr;
        bool ok = true;
        if (f[field_event] != nullptr) ok = ok && replace_text(ctx->event_name, f[field_event]);
        if (f[field_video_source] != nullptr) ctx->video_source = s.video_source;
        if (f[field_trigger] != nullptr) ok = ok && replace_text(ctx->trigger, f[field_trigger]);
        if (f[field_window] != nullptr) ok = ok && replace_text(ctx->motion_window, f[field_window]);
        if (f[field_user_string] != nullptr) ok = ok && replace_text(ctx->user_string, f[field_user_string]);
        if (f[field_action_start] != nullptr)
            ok = ok && replace_text(ctx->action_start_time, f[field_action_start]);
        if (!ok) {
            formatname_free(ctx);
            return nullptr;
        }
    }
    if (ctx == nullptr) return nullptr;
    if (s.ptz_preset != nullptr && !replace_text(ctx->ptz_preset, s.ptz_preset)) {
        formatname_free(ctx);
        return nullptr;
    }
    if (s.have_c) ctx->c_value = s.c_value;
    if (s.have_r) ctx->r_value = s.r_value;
    if (s.have_b) ctx->b_value = s.b_value;
    if (s.have_max_sequence) formatname_set_max_sequence_number(ctx, s.max_sequence);
    if (s.have_sequence) formatname_set_sequence_number(ctx, s.sequence);
    return ctx;
}

// Names files: the destination of --size and, on a failure, a second one
// of the largest size that tells "did not fit" from "gave nothing".
struct expander {
    const settings &s;
    formatname_context *ctx;
    char *out = nullptr;
    char *spare = nullptr;
    size_t entries = 0;

    // With --json: an entry per name, what the call gave and how it ended.
    bool entry(const char *tmpl, int n, const char *result) {
        if (!s.json) return true;
        std::fputs(entries++ == 0 ? "[\n{" : ",\n{", stdout);
        json::key(stdout, "template");
        json::string(stdout, tmpl);
        std::fputs(",", stdout);
        json::key(stdout, "name");
        json::string(stdout, out);
        std::printf(",\"length\":%d,", n);
        json::key(stdout, "result");
        json::string(stdout, result);
        std::fputs("}", stdout);
        return true;
    }

    int expand(const char *tmpl, const wide_time *when, char *dst, size_t size) const {
        dst[0] = '\0';  // a failed local time conversion leaves dst unwritten
        switch (s.time_mode) {
        case settings::time_file: return formatname(dst, size, tmpl, ctx, s.file);
        case settings::time_none: return formatstring_full(dst, size, tmpl, ctx, nullptr, s.keep);
        default: return expand_at(dst, size, tmpl, ctx, *when, s.keep);
        }
    }

    // A template that gave nothing fits a larger destination when it was
    // only too long; one that is empty gives nothing at any size.
    bool fits_larger(const char *tmpl, const wide_time *when) {
        if (s.size >= largest_size) return false;
        if (spare == nullptr) spare = static_cast<char *>(std::malloc(largest_size));
        return spare != nullptr && expand(tmpl, when, spare, largest_size) > 0;
    }

    // Expands one template; prints it and returns true, or says on stderr
    // why it gave no name.
    bool name(const char *tmpl) {
        wide_time now_time;
        const wide_time *when = &s.when;
        if (s.time_mode == settings::time_now) {
            now_time = now();
            when = &now_time;
        }
        int n = expand(tmpl, when, out, s.size);
        if (n > 0 && std::strcmp(out, " ") == 0) {
            // What the library gives for a time it cannot format; as a file
            // name it would be a file called " ".
            std::fprintf(stderr, "%s: template '%s' gave a single blank: %s\n", program, tmpl,
                         s.time_mode == settings::time_file                            ? "the file name carries no time"
                         : s.time_mode != settings::time_none && when->sec <= 0 ? "the time is 0 or less"
                                                                                   : "not a name");
            entry(tmpl, n, "single-blank");
            return false;
        }
        if (n > 0) return s.json ? entry(tmpl, n, "named") : emit(out, s.end);

        if (fits_larger(tmpl, when)) {
            entry(tmpl, n, "does-not-fit");
            if (out[0] != '\0')
                std::fprintf(stderr, "%s: template '%s' does not fit in %zu bytes (got as far as '%s')\n",
                             program, tmpl, s.size, out);
            else
                std::fprintf(stderr, "%s: template '%s' does not fit in %zu bytes\n", program, tmpl, s.size);
        } else if (s.time_mode != settings::time_none && s.time_mode != settings::time_file &&
                   !has_local_time(*when)) {
            entry(tmpl, n, "no-local-time");
            std::fprintf(stderr, "%s: template '%s': the time has no local time\n", program, tmpl);
        } else if (out[0] != '\0') {
            entry(tmpl, n, "does-not-fit");
            std::fprintf(stderr, "%s: template '%s' does not fit in %zu bytes (got as far as '%s')\n",
                         program, tmpl, s.size, out);
        } else {
            entry(tmpl, n, "nothing");
            std::fprintf(stderr, "%s: template '%s' expanded to nothing\n", program, tmpl);
        }
        return false;
    }
};

// Names the files of every template; 0 when each was named and written.
int expand_templates(const settings &s) {
    formatname_context *ctx = create_context(s);
    if (ctx == nullptr) {
        std::fprintf(stderr, "%s: cannot create the formatting context\n", program);
        return 1;
    }
    int status = 0;
    expander x{s, ctx};
    x.out = static_cast<char *>(std::malloc(s.size + 1));
    if (x.out == nullptr) {
        std::fprintf(stderr, "%s: out of memory\n", program);
        status = 1;
    }
    // With a sequence file each file's number is claimed under the file's
    // lock, so that programs handling one event at once never name two
    // files alike. A number given with --sequence, or one not to be saved,
    // counts in the context only, as does every number once a claim failed.
    char *seq_path = ctx->seq_file_path != nullptr ? strdup(ctx->seq_file_path) : nullptr;
    bool claim = s.save && !s.have_sequence && seq_path != nullptr;
    bool told_lost = false;
    auto tell_lost = [&] {
        if (!told_lost)
            std::fprintf(stderr, "%s: the sequence number could not be stored in %s\n", program,
                         seq_path != nullptr ? seq_path : "the sequence file");
        told_lost = true;
        status = 1;
    };
    for (unsigned long file = 0; x.out != nullptr && file < s.count && write_error == 0; ++file) {
        if (claim && !formatname_claim_sequence_number(ctx, nullptr)) {
            claim = false;
            tell_lost();
        }
        for (size_t t = 0; t < s.template_count && write_error == 0; ++t)
            if (!x.name(s.templates[t])) status = 1;
        if (!claim) formatname_nextstring(ctx);
    }
    if (s.json) std::fputs(x.entries > 0 ? "\n]\n" : "[]\n", stdout);
    std::free(x.out);
    std::free(x.spare);
    if (!output_written()) status = 1;

    if (!s.save)
        formatname_free(ctx);
    else if (!formatname_exit_checked(ctx))
        tell_lost();
    std::free(seq_path);
    return status;
}

}  // namespace

int main(int argc, char **argv) {
    settings s = parse_arguments(argc, argv);

    // The library logs to syslog as its host sets it up; LOG_PERROR brings
    // its messages to the user's terminal as well.
    openlog(program, LOG_PERROR, LOG_USER);
    if (!s.debug) setlogmask(LOG_UPTO(LOG_INFO));

#if defined(FORMATNAME_TOOL_STATUS_FILE)
    if (s.status_file != nullptr && sc_stub_load_file(s.status_file) < 0) {
        std::fprintf(stderr, "%s: cannot read the status file '%s': %s\n", program, s.status_file,
                     std::strerror(errno));
        closelog();
        return 2;
    }
#endif

    int status;
    if (s.check)
        status = check_templates(s);
    else if (s.list)
        status = list_modifiers(s);
    else
        status = expand_templates(s);
    if (!output_written()) status = 1;
    closelog();
    return status;
}
