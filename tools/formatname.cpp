// formatname: expands file name templates from a shell.
//
// A host of the public API like any camera program: it creates one
// formatting context (from the environment or from options), expands each
// template for one or more successive files, and ends the context, which
// persists the sequence number where the context has a sequence file.
//
// It also checks templates (--check) and lists the modifiers the camera
// offers (--list).
//
// Exit status: 0 when every template expanded, 1 when one did not (it did
// not fit, or expanded to nothing), the context could not be created, the
// sequence number could not be stored or a check found something, 2 for bad
// usage.
#include <getopt.h>
#include <syslog.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formatname.h"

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
};

const struct option long_options[] = {
    {"event", required_argument, nullptr, opt_event},
    {"event-id", required_argument, nullptr, opt_event_id},
    {"video-source", required_argument, nullptr, opt_video_source},
    {"trigger", required_argument, nullptr, opt_trigger},
    {"window", required_argument, nullptr, opt_window},
    {"user-string", required_argument, nullptr, opt_user_string},
    {"action-start", required_argument, nullptr, opt_action_start},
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
    {"no-save", no_argument, nullptr, opt_no_save},
    {"list", no_argument, nullptr, opt_list},
    {"check", no_argument, nullptr, opt_check},
#if defined(FORMATNAME_TOOL_STATUS_FILE)
    {"status-file", required_argument, nullptr, opt_status_file},
#endif
    {"debug", no_argument, nullptr, opt_debug},
    {"help", no_argument, nullptr, opt_help},
    {"version", no_argument, nullptr, opt_version},
    {nullptr, 0, nullptr, 0},
};

const char short_options[] = "e:i:v:t:w:u:a:c:r:b:T:f:k:n:s:lh";

void usage(FILE *out) {
    std::fprintf(out,
        "Usage: %s [OPTION]... TEMPLATE...\n"
        "       %s --check [--keep LETTERS] TEMPLATE...\n"
        "       %s --list\n"
        "Expands each TEMPLATE into a name and prints it on a line of its own.\n"
        "\n"
        "Context (by default taken from the environment as formatname_init() does:\n"
        "FORMATNAME_EVENTNAME, FORMATNAME_EVENTID, ... or the older EVENTNAME,\n"
        "SEQNUM_FILE, ...; any of the first seven options below builds it from the\n"
        "options instead):\n"
        "  -e, --event NAME          event name (#e)\n"
        "  -i, --event-id ID         event identifier: the sequence number lives in\n"
        "                            /var/run/event/ID.seq\n"
        "  -v, --video-source N      video source (#v, #V; PTZ, day/night, #D)\n"
        "  -t, --trigger TEXT        trigger (#t, #E)\n"
        "  -w, --window NAME         motion window (#w)\n"
        "  -u, --user-string TEXT    user string (#u)\n"
        "  -a, --action-start TEXT   action start time (#N)\n"
        "  -c, --c-value N           host value of #c (unsigned 32-bit)\n"
        "  -r, --r-value X           host value of #r and #R\n"
        "  -b, --b-value N           host value of #b and #B (unsigned 64-bit)\n"
        "      --sequence N          start at sequence number N\n"
        "      --max-sequence N      wrap to 1 above N (0: no maximum)\n"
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
        "\n"
        "The sequence number advances after each file. With a sequence file each\n"
        "file's number is claimed from it under its lock, so that programs handling\n"
        "the same event at once never get the same number; at the end the context\n"
        "is ended with formatname_exit_checked(), which stores the next number when\n"
        "it is not stored yet.\n"
        "      --no-save             end with formatname_free() instead: nothing is\n"
        "                            stored\n"
        "\n"
        "Other:\n"
        "      --check               check each TEMPLATE instead of expanding it: one\n"
        "                            line per finding, with its byte offset; exit\n"
        "                            status 1 when there is any\n"
        "  -l, --list                list the modifiers this camera offers\n"
#if defined(FORMATNAME_TOOL_STATUS_FILE)
        "      --status-file FILE    load the status cache stand-in from FILE\n"
#endif
        "      --debug               show the library's debug messages too\n"
        "  -h, --help                show this help\n"
        "      --version             show the version\n"
        "\n"
        "Exit status: 0 when every template expanded; 1 when a template did not fit\n"
        "or expanded to nothing, or the context could not be created, or the\n"
        "sequence number could not be stored, or --check found something; 2 for\n"
        "bad usage. Library messages go to the system log\n"
        "and to standard error.\n",
        program, program, program, default_size);
}

[[noreturn]] void bad_usage(const char *fmt, const char *arg) {
    std::fprintf(stderr, "%s: ", program);
    std::fprintf(stderr, fmt, arg);
    std::fprintf(stderr, "\nTry '%s --help' for more information.\n", program);
    std::exit(2);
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

bool parse_double(const char *text, double &out) {
    if (text == nullptr || *text == '\0') return false;
    errno = 0;
    char *end = nullptr;
    double v = std::strtod(text, &end);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// SECONDS[.FRACTION] (up to six digits of fraction) or SECONDS:MICROSECONDS.
// Seconds may be negative: the library writes " " for such a time.
bool parse_time(const char *text, struct timeval &out) {
    if (std::strcmp(text, "now") == 0) {
        gettimeofday(&out, nullptr);
        return true;
    }
    if (*text != '-' && (*text < '0' || *text > '9')) return false;
    errno = 0;
    char *end = nullptr;
    long sec = std::strtol(text, &end, 10);
    if (errno != 0 || end == text) return false;
    long usec = 0;
    if (*end == '.') {
        const char *p = end + 1;
        int digits = 0;
        for (; *p >= '0' && *p <= '9' && digits < 6; ++p, ++digits) usec = usec * 10 + (*p - '0');
        if (digits == 0 || *p != '\0') return false;
        for (; digits < 6; ++digits) usec *= 10;
    } else if (*end == ':') {
        uint64_t u = 0;
        if (!parse_unsigned(end + 1, 999999, u)) return false;
        usec = static_cast<long>(u);
    } else if (*end != '\0') {
        return false;
    }
    out.tv_sec = static_cast<time_t>(sec);
    out.tv_usec = static_cast<suseconds_t>(usec);
    return true;
}

struct settings {
    // Context from options; null fields are not given.
    bool context_from_options = false;
    const char *event = nullptr;
    const char *event_id = nullptr;
    const char *video_source = nullptr;
    const char *trigger = nullptr;
    const char *window = nullptr;
    const char *user_string = nullptr;
    const char *action_start = nullptr;

    bool have_c = false, have_r = false, have_b = false;
    uint32_t c_value = 0;
    double r_value = 0;
    uint64_t b_value = 0;
    bool have_sequence = false, have_max_sequence = false;
    uint32_t sequence = 0, max_sequence = 0;

    enum { time_now, time_given, time_file, time_none } time_mode = time_now;
    struct timeval when {};
    const char *file = nullptr;

    const char *keep = nullptr;
    unsigned long count = 1;
    size_t size = default_size;
    bool save = true;
    bool list = false;
    bool check = false;
    bool debug = false;
    const char *status_file = nullptr;
    std::vector<const char *> templates;
};

void set_time_mode(settings &s, decltype(settings::time_mode) mode) {
    if (s.time_mode != settings::time_now && s.time_mode != mode)
        bad_usage("%s", "--time, --file and --no-time exclude each other");
    s.time_mode = mode;
}

settings parse_arguments(int argc, char **argv) {
    settings s;
    uint64_t n = 0;
    int c;
    while ((c = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1) {
        switch (c) {
        case opt_event: s.event = optarg; s.context_from_options = true; break;
        case opt_event_id: s.event_id = optarg; s.context_from_options = true; break;
        case opt_video_source: s.video_source = optarg; s.context_from_options = true; break;
        case opt_trigger: s.trigger = optarg; s.context_from_options = true; break;
        case opt_window: s.window = optarg; s.context_from_options = true; break;
        case opt_user_string: s.user_string = optarg; s.context_from_options = true; break;
        case opt_action_start: s.action_start = optarg; s.context_from_options = true; break;
        case opt_c_value:
            if (!parse_unsigned(optarg, UINT32_MAX, n)) bad_usage("bad value for --c-value: '%s'", optarg);
            s.c_value = static_cast<uint32_t>(n);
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
            if (!parse_unsigned(optarg, UINT32_MAX, n)) bad_usage("bad sequence number: '%s'", optarg);
            s.sequence = static_cast<uint32_t>(n);
            s.have_sequence = true;
            break;
        case opt_max_sequence:
            if (!parse_unsigned(optarg, UINT32_MAX, n)) bad_usage("bad maximum sequence number: '%s'", optarg);
            s.max_sequence = static_cast<uint32_t>(n);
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
        case opt_no_save: s.save = false; break;
        case opt_list: s.list = true; break;
        case opt_check: s.check = true; break;
        case opt_status_file: s.status_file = optarg; break;
        case opt_debug: s.debug = true; break;
        case opt_help: usage(stdout); std::exit(0);
        case opt_version: std::printf("formatname %s\n", FORMATNAME_TOOL_VERSION); std::exit(0);
        default:
            // getopt_long has already named the bad option.
            std::fprintf(stderr, "Try '%s --help' for more information.\n", program);
            std::exit(2);
        }
    }
    for (int i = optind; i < argc; ++i) s.templates.push_back(argv[i]);
    if (s.templates.empty() && !s.list) bad_usage("%s", "no template given");
    if (s.check && s.list) bad_usage("%s", "--check and --list exclude each other");
    return s;
}

int list_modifiers() {
    formatname_modifier *list = formatname_get_modifiers();
    if (list == nullptr) {
        std::fprintf(stderr, "%s: the list of modifiers is not available\n", program);
        return 1;
    }
    // The list ends at its first row that is not listed; the library gives
    // it room for every row of the table and the end row.
    for (size_t i = 0; i <= FORMATNAME_MODIFIER_COUNT && list[i].listed; ++i)
        std::printf("%s\n", list[i].text ? list[i].text : "");
    formatname_release_modifiers(list);
    return 0;
}

// Prints each finding of each template on a line of its own; true when
// there were none. Checking needs no context, no time and no device.
bool check_templates(const settings &s) {
    bool clean = true;
    std::vector<formatname_finding> findings;
    for (const char *tmpl : s.templates) {
        size_t n = formatname_check(tmpl, s.keep, nullptr, 0);
        findings.resize(n);
        n = formatname_check(tmpl, s.keep, findings.data(), findings.size());
        if (n > findings.size()) n = findings.size();
        for (size_t i = 0; i < n; ++i) {
            const formatname_finding &f = findings[i];
            clean = false;
            std::printf("'%s' offset %zu: ", tmpl, f.position);
            if (f.length > 0) std::printf("%.*s: ", static_cast<int>(f.length), tmpl + f.position);
            std::printf("%s\n", formatname_finding_text(f.kind));
        }
    }
    return clean;
}

formatname_context *create_context(const settings &s) {
    if (!s.context_from_options) return formatname_init();
    return formatname_init_event_name(s.event ? s.event : "", s.event_id, s.video_source, s.trigger,
                                      s.window, s.user_string, s.action_start);
}

// Expands one template; prints it and returns true, or says on stderr why
// it gave nothing.
bool expand_one(const settings &s, const char *tmpl, formatname_context *ctx, char *out) {
    int n;
    out[0] = '\0';  // a failed local time conversion leaves dst unwritten
    switch (s.time_mode) {
    case settings::time_file:
        n = formatname(out, s.size, tmpl, ctx, s.file);
        break;
    case settings::time_none:
        n = formatstring_full(out, s.size, tmpl, ctx, nullptr, s.keep);
        break;
    case settings::time_now: {
        struct timeval now;
        gettimeofday(&now, nullptr);
        n = formatstring_full(out, s.size, tmpl, ctx, &now, s.keep);
        break;
    }
    default:
        n = formatstring_full(out, s.size, tmpl, ctx, &s.when, s.keep);
        break;
    }
    if (n > 0) {
        std::printf("%s\n", out);
        return true;
    }
    // With --no-time an empty raw text is also 0; say which case it is.
    if (out[0] == '\0')
        std::fprintf(stderr, "%s: template '%s' expanded to nothing\n", program, tmpl);
    else
        std::fprintf(stderr, "%s: template '%s' does not fit in %zu bytes (got as far as '%s')\n",
                     program, tmpl, s.size, out);
    return false;
}

}  // namespace

int main(int argc, char **argv) {
    settings s = parse_arguments(argc, argv);

    if (s.file != nullptr && s.keep != nullptr)
        bad_usage("%s", "--keep cannot be used with --file");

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

    if (s.check) {
        bool clean = check_templates(s);
        std::fflush(stdout);
        closelog();
        return std::ferror(stdout) ? 1 : clean ? 0 : 1;
    }

    int status = 0;
    if (s.list) status = list_modifiers();
    if (s.templates.empty()) {
        closelog();
        return status;
    }

    formatname_context *ctx = create_context(s);
    if (ctx == nullptr) {
        std::fprintf(stderr, "%s: cannot create the formatting context\n", program);
        closelog();
        return 1;
    }
    if (s.have_c) ctx->c_value = s.c_value;
    if (s.have_r) ctx->r_value = s.r_value;
    if (s.have_b) ctx->b_value = s.b_value;
    if (s.have_max_sequence) formatname_set_max_sequence_number(ctx, s.max_sequence);
    if (s.have_sequence) formatname_set_sequence_number(ctx, s.sequence);

    // With a sequence file each file's number is claimed under the file's
    // lock, so that programs handling one event at once never name two
    // files alike. A number given with --sequence, or one not to be saved,
    // counts in the context only, as does every number once a claim failed.
    std::vector<char> seq_path;
    if (ctx->seq_file_path != nullptr)
        seq_path.assign(ctx->seq_file_path, ctx->seq_file_path + std::strlen(ctx->seq_file_path) + 1);
    bool claim = s.save && !s.have_sequence && !seq_path.empty();
    bool told_lost = false;
    auto tell_lost = [&] {
        if (!told_lost)
            std::fprintf(stderr, "%s: the sequence number could not be stored in %s\n", program, seq_path.data());
        told_lost = true;
        status = 1;
    };

    std::vector<char> out(s.size + 1, '\0');
    for (unsigned long file = 0; file < s.count; ++file) {
        if (claim && !formatname_claim_sequence_number(ctx, nullptr)) {
            claim = false;
            tell_lost();
        }
        for (const char *tmpl : s.templates)
            if (!expand_one(s, tmpl, ctx, out.data())) status = 1;
        if (!claim) formatname_nextstring(ctx);
    }
    std::fflush(stdout);

    if (!s.save)
        formatname_free(ctx);
    else if (!formatname_exit_checked(ctx))
        tell_lost();
    closelog();
    if (std::ferror(stdout)) return 1;
    return status;
}
