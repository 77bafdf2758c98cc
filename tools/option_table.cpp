// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The rows of the tool's options, in the order --help shows them (which is
// also the order getopt lists the candidates of an ambiguous abbreviation).
#include "option_table.h"

#include <cstdint>
#include <cstring>

#include "formatname.h"
#include "messages.h"
#include "option_values.h"
#include "text.h"

namespace tool {

namespace {

// A row of words only, between the options. Its null name is what print_help() goes by to print it
// as it stands, and what makes rows_are_sound() skip the checks of options.
constexpr option_row text(const char *lines) { return {.help = lines}; }

// --help states both in words.
static_assert(default_size == 4096, "--size's help line names the default");
// The 4096 is spelled out in a literal that translators see, so it cannot follow default_size by
// itself: a changed default stops the build at the assertion above until these words are changed
// too.
constexpr const char size_help[] = N_("size of the destination (default 4096); with\n"
                                       "--check, --explain and --serve, the one the\n"
                                       "names are checked against");

}  // namespace

// Each option is one row: its forms, the modes it works in, the handler that stores its value and
// its help. The handlers capture nothing; they write into the settings they are given, and those
// that find a bad value end the program through bad_usage(). A row that names no modes takes the
// default of option_row. N_ only marks the words for translation; print_help() looks them up with
// _() when it prints. The array is constexpr so that rows_are_sound() can read it while compiling.
constexpr option_row option_rows[] = {
    text(N_("\n"
         "Context (taken from the environment as formatname_init() does:\n"
         "FORMATNAME_EVENTNAME, FORMATNAME_EVENTID, ... or, without\n"
         "FORMATNAME_EVENTNAME, the older EVENTNAME, SEQNUM_FILE, ...). Each option\n"
         "below replaces its own field and leaves the others as the environment\n"
         "gives them; --event-id is refused next to the older set, whose sequence\n"
         "file it would replace:")),
    {.name = "event", .letter = 'e', .argument = "NAME", .modes = naming_modes,
     .set = [](settings &s, const char *a) { s.field[field_event] = a; },
     .help = N_("event name (#e)")},
    {.name = "event-id", .letter = 'i', .argument = "ID", .modes = naming_modes,
     .set = [](settings &s, const char *a) { s.field[field_event_id] = a; },
     .help = N_("event identifier: the sequence number lives in\n"
             "/var/run/event/ID.seq")},
    {.name = "video-source", .letter = 'v', .argument = "N", .modes = naming_modes,
     .set = [](settings &s, const char *a) {
         // Number and text are both kept. The parse comes first, with its own message for a bad
         // value, and the text then joins the other context fields in s.field.
         s.video_source = parse_u32(a, "bad video source");
         s.field[field_video_source] = a;
     },
     .help = N_("video source (#v, #V; PTZ, day/night, #D)")},
    {.name = "trigger", .letter = 't', .argument = "TEXT", .modes = naming_modes,
     .set = [](settings &s, const char *a) { s.field[field_trigger] = a; },
     .help = N_("trigger (#t, #E)")},
    {.name = "window", .letter = 'w', .argument = "NAME", .modes = naming_modes,
     .set = [](settings &s, const char *a) { s.field[field_window] = a; },
     .help = N_("motion window (#w)")},
    {.name = "user-string", .letter = 'u', .argument = "TEXT", .modes = naming_modes,
     .set = [](settings &s, const char *a) { s.field[field_user_string] = a; },
     .help = N_("user string (#u)")},
    {.name = "action-start", .letter = 'a', .argument = "TEXT", .modes = naming_modes,
     .set = [](settings &s, const char *a) { s.field[field_action_start] = a; },
     .help = N_("action start time (#N)")},
    {.name = "ptz-preset", .argument = "NAME", .modes = naming_modes,
     .set = [](settings &s, const char *a) { s.ptz_preset = a; },
     .help = N_("PTZ preset name (the preset sentence of #E)")},
    {.name = "c-value", .letter = 'c', .argument = "N", .modes = naming_modes,
     .set = [](settings &s, const char *a) {
         // The flag, not the value, says that the option was given, so that --c-value 0 differs
         // from no --c-value at all. The other numeric host values and the sequence options work
         // the same way.
         s.c_value = parse_u32(a, "bad value for --c-value");
         s.have_c = true;
     },
     .help = N_("host value of #c (unsigned 32-bit)")},
    {.name = "r-value", .letter = 'r', .argument = "X", .modes = naming_modes,
     .set = [](settings &s, const char *a) {
         // bad_usage() does not return, so have_r is set only after a good parse. The quoted
         // object is a temporary that lives to the end of the full expression, so its text stays
         // valid for the whole call; a pointer to that text kept for a later statement would
         // dangle.
         if (!parse_double(a, s.r_value)) bad_usage("bad value for --r-value: %s", quoted(a).text);
         s.have_r = true;
     },
     .help = N_("host value of #r and #R")},
    {.name = "b-value", .letter = 'b', .argument = "N", .modes = naming_modes,
     .set = [](settings &s, const char *a) {
         // The whole 64-bit range is allowed, so the limit is UINT64_MAX where --count and --size
         // pass a smaller one of their own. The parser writes straight into the settings, which is
         // harmless on failure because the program ends there.
         if (!parse_unsigned(a, UINT64_MAX, s.b_value)) bad_usage("bad value for --b-value: %s", quoted(a).text);
         s.have_b = true;
     },
     .help = N_("host value of #b and #B (unsigned 64-bit)")},
    {.name = "sequence", .argument = "N", .modes = naming_modes,
     .set = [](settings &s, const char *a) {
         // 0 is a number like the others to this handler; have_sequence tells it from an option
         // left out.
         s.sequence = parse_u32(a, "bad sequence number");
         s.have_sequence = true;
     },
     .help = N_("start at sequence number N")},
    {.name = "max-sequence", .argument = "N", .modes = naming_modes,
     .set = [](settings &s, const char *a) {
         // Here 0 has a meaning of its own, no maximum, so a test of the value could not tell "no
         // limit asked for" from "option not given". With --max-sequence 3 the number after 3 is
         // 1.
         s.max_sequence = parse_u32(a, "bad maximum sequence number");
         s.have_max_sequence = true;
     },
     .help = N_("wrap to 1 above N (0: no maximum)")},
    text(N_("Each N is a whole decimal number (unsigned 32-bit unless said otherwise)\n"
         "and X a finite decimal number; anything else is refused.\n"
         "\n"
         "Time (default: now):")),
    {.name = "time", .letter = 'T', .argument = "WHEN", .modes = naming_modes,
     .set = [](settings &s, const char *a) {
         // --time, --file and --no-time all choose the time mode through set_time_mode() instead
         // of assigning it, so what holds between the three belongs there. explain_templates()
         // hands s.when on only when the mode is time_given; a handler that filled s.when without
         // the mode would have no effect there.
         set_time_mode(s, settings::time_given);
         if (!parse_time(a, s.when)) bad_usage("bad time: %s: SECONDS[.FRACTION] (up to six digits), SECONDS:MICROSECONDS or now",
                                                    quoted(a).text);
     },
     .help = N_("SECONDS[.FRACTION] or SECONDS:MICROSECONDS since\n"
             "the epoch, or now")},
    {.name = "file", .letter = 'f', .argument = "NAME", .modes = mode_expand,
     .set = [](settings &s, const char *a) {
         // No parsing here: the handler stores the name as given, and the time in it is not looked
         // at while the options are read.
         set_time_mode(s, settings::time_file);
         s.file = a;
     },
     .help = N_("name the file NAME: the time is taken from its\n"
             "last component (SECONDS:MICROSECONDS...) and #f\n"
             "gives NAME")},
    {.name = "no-time", .modes = mode_expand,
     .set = [](settings &s, const char *) { set_time_mode(s, settings::time_none); },
     .help = N_("no time formatting: print the raw text")},
    text(N_("\n"
         "Expansion:")),
    {.name = "keep", .letter = 'k', .argument = "LETTERS", .modes = mode_expand | mode_check | mode_explain,
     .set = [](settings &s, const char *a) { s.keep = a; },
     .help = N_("leave the modifiers of these letters as written\n"
             "(not with --file)"),
     .refused_in = mode_serve, .refusal = N_("%s takes the keep list in each request")},
    {.name = "count", .letter = 'n', .argument = "N", .modes = mode_expand,
     .set = [](settings &s, const char *a) {
         // Parsed into a 64-bit local first, so that the limit is tested before the value is
         // narrowed to the type of s.count.
         uint64_t n = 0;
         // The limit bounds only the top, so 0 needs its own test: --count 0 is refused, --count 1
         // is the smallest accepted.
         if (!parse_unsigned(a, largest_count, n) || n == 0)
             bad_usage("bad count: %s: a whole number from 1 to %lu", quoted(a).text, largest_count);
         // Cannot lose digits: n is at most largest_count, which is itself an unsigned long, as
         // the %lu in the message requires.
         s.count = static_cast<unsigned long>(n);
     },
     .help = N_("name N successive files (default 1)")},
    {.name = "size", .letter = 's', .argument = "BYTES", .modes = mode_expand | mode_check | mode_explain | mode_serve,
     .set = [](settings &s, const char *a) {
         // The same steps as for --count, with size_t as the narrower type: on a 32-bit camera a
         // 64-bit value has to meet its limit before the cast, or 4294967297 would turn into 1.
         uint64_t n = 0;
         if (!parse_unsigned(a, largest_size, n) || n == 0)
             bad_usage("bad size: %s: a whole number of bytes from 1 to %zu", quoted(a).text, largest_size);
         s.size = static_cast<size_t>(n);
     },
     .help = size_help},
    {.name = "names", .argument = "RULES", .modes = naming_modes,
     .set = [](settings &s, const char *a) {
         // The word must match exactly; a shortened or capitalised one ends in bad_usage(), so
         // s.names changes only on a known word.
         if (std::strcmp(a, "safe") == 0)
             s.names = FORMATNAME_NAMES_SAFE;
         else if (std::strcmp(a, "portable") == 0)
             s.names = FORMATNAME_NAMES_PORTABLE;
         else
             bad_usage("bad name rules: %s: safe or portable", quoted(a).text);
     },
     .help = N_("name rules for the values from data: safe (no\n"
             "folder, \".\" or \"..\" part or control character\n"
             "comes from a value) or portable (also nothing\n"
             "exFAT, FAT32, NTFS or SMB refuse)")},
    {.name = "null", .letter = '0', .modes = mode_expand,
     .set = [](settings &s, const char *) { s.end = '\0'; },
     .help = N_("end each name with a NUL byte instead of a\n"
             "newline (for xargs -0)")},
    text(N_("\n"
         "The sequence number advances after each file, claimed under the lock of\n"
         "the sequence file when there is one; the next number is stored at the end.")),
    {.name = "no-save", .modes = mode_expand,
     .set = [](settings &s, const char *) { s.save = false; },
     .help = N_("end with formatname_free() instead: nothing is\n"
             "stored")},
    text(N_("\n"
         "Other:")),
    {.name = "template-file", .argument = "FILE", .modes = mode_expand | mode_check | mode_explain,
     .set = [](settings &s, const char *a) { s.template_file = a; },
     .help = N_("take templates from FILE too, one a line (-: standard\n"
             "input), after those of the command line"),
     .refused_in = mode_serve | mode_list, .refusal = N_("%s takes no --template-file")},
    {.name = "check",
     .set = [](settings &s, const char *) { s.check = true; },
     .help = N_("check each TEMPLATE instead of expanding it: one\n"
             "line per finding, with its byte offset; advice\n"
             "(nothing tells two files of a second apart, bytes\n"
             "that are not UTF-8) ends in \"(advice)\"; exit\n"
             "status 1 when there is an error")},
    {.name = "profile", .argument = "PROFILE", .modes = mode_check | mode_explain | mode_serve,
     .set = [](settings &s, const char *a) {
         // Not the same setting as --names, though both know "portable": --names rules what values
         // may bring into a name, --profile which file system the names are checked against. Each
         // has its own constants, which must not be mixed.
         if (std::strcmp(a, "posix") == 0)
             s.profile = FORMATNAME_PROFILE_POSIX;
         else if (std::strcmp(a, "portable") == 0)
             s.profile = FORMATNAME_PROFILE_PORTABLE;
         else
             bad_usage("bad profile: %s: posix or portable", quoted(a).text);
     },
     .help = N_("with --check, --explain, --serve: the file system\n"
             "the names go to: posix (the default) or portable\n"
             "(also what exFAT, FAT32, NTFS and SMB refuse)"),
     .refused_in = every_mode, .refusal = N_("--profile goes with --check, --explain or --serve")},
    {.name = "fail-on-advice", .modes = mode_check | mode_explain,
     .set = [](settings &s, const char *) { s.fail_on_advice = true; },
     .help = N_("with --check or --explain: exit status 1 for\n"
             "advice too"),
     .refused_in = every_mode, .refusal = N_("--fail-on-advice goes with --check or --explain")},
    {.name = "explain",
     .set = [](settings &s, const char *) { s.explain = true; },
     .help = N_("explain each TEMPLATE: every element with its\n"
             "description, the findings, and the name it gives\n"
             "now with this camera's values (no sequence number\n"
             "is stored); exit status as --check")},
    {.name = "serve",
     .set = [](settings &s, const char *) { s.serve = true; },
     .help = N_("answer JSON requests, one a line on standard\n"
             "input, with one JSON line each until the end of\n"
             "the input: {\"op\":\"explain\"|\"check\"|\"expand\"|\n"
             "\"list\", ...}; a request longer than 1048576 bytes is\n"
             "refused with an error answer, and so is an answer\n"
             "longer than 16 times its request line and than\n"
             "262144 bytes; nothing is stored")},
    {.name = "list", .letter = 'l',
     .set = [](settings &s, const char *) { s.list = true; },
     .help = N_("list the modifiers this camera offers: the\n"
             "catalogue's offer, then #s and #S")},
    {.name = "all", .modes = mode_list,
     .set = [](settings &s, const char *) { s.all = true; },
     .help = N_("with --list: every code the engine expands, with\n"
             "its section and whether the catalogue offers it"),
     .refused_in = every_mode, .refusal = N_("--all goes with --list")},
    {.name = "long", .modes = mode_list,
     .set = [](settings &s, const char *) { s.long_list = true; },
     .help = N_("with --list: each code with its description"),
     .refused_in = every_mode, .refusal = N_("--long goes with --list")},
    {.name = "json",
     .set = [](settings &s, const char *) { s.json = true; },
     .help = N_("write JSON instead, one answer a line, as\n"
             "--serve does (schema 1): an answer per template\n"
             "with --check and --explain, one with --list,\n"
             "otherwise one per name")},
#if defined(FORMATNAME_TOOL_STATUS_FILE)
    {.name = "status-file", .argument = "FILE", .modes = every_mode & ~mode_check,
     .set = [](settings &s, const char *a) { s.status_file = a; },
     .help = N_("load the status cache stand-in from FILE")},
#endif
    {.name = "debug",
     .set = [](settings &s, const char *) { s.debug = true; },
     .help = N_("show the library's debug messages too")},
    {.name = "help", .letter = 'h', .show = print_help,
     .help = N_("show this help")},
    {.name = "version", .show = print_version,
     .help = N_("show the version of the tool and of the library")},
    text(N_("--check takes only --keep, --size and --profile, and --list no template;\n"
         "--explain and --serve take the context, --time, --size, --profile and\n"
         "--names, not the other options of naming files: options\n"
         "that would do nothing next to them are refused.\n"
         "\n"
         "Exit status: 0 when every template expanded; 1 when a template did not fit,\n"
         "expanded to nothing or to a single blank (a time of 0 or less, a file name\n"
         "without a time), or the context could not be created, or --check or --explain\n"
         "found an error (advice alone exits 0, 1 with --fail-on-advice), or the\n"
         "output or the sequence number could not be written; 2 for bad usage; 3 when\n"
         "a file's sequence number could not be claimed from the sequence file: no name\n"
         "is printed for that file or any after it. Library messages go to the system\n"
         "log and to standard error.")),
};

// Counts the rows of words too, so it is not the number of options, and whoever walks the table
// has to test for a null name. A constexpr variable has internal linkage unless it was declared
// extern before; help.cpp uses both this and the array, so the include of option_table.h must stay
// above them.
constexpr size_t option_row_count = sizeof option_rows / sizeof option_rows[0];

namespace {

// Stands in for strcmp(), which the standard library does not offer in constant expressions.
// "event" against "event-id" stops at the NUL of the first, finds '-' opposite and gives false;
// only two texts that end together give true.
constexpr bool same_text(const char *a, const char *b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    // The loop need not test b for its end: where b ends first, its NUL differs from *a and stops
    // the loop.
    return *a == *b;
}

// What the parser and --help rely on, checked when the table is compiled.
// (Not the handlers: under UndefinedBehaviorSanitizer GCC cannot compare a
// function's address in a constant expression.)
constexpr bool rows_are_sound() {
    // Every failed check returns false at once; as the function runs inside static_assert, that is
    // a compile error and costs the tool nothing when it runs.
    for (size_t i = 0; i < option_row_count; ++i) {
        const option_row &r = option_rows[i];
        // print_help() gives the help of each row to _() and reads through the result without a
        // null test.
        if (r.help == nullptr) return false;
        if (r.name == nullptr) {
            // print_help() shows nothing but the words of a row without a name, so a letter or an
            // argument set there would vanish from --help; most likely the name was forgotten.
            if (r.letter != 0 || r.argument != nullptr) return false;
            continue;
        }
        // No bit outside the known modes, and at least one inside them: an option with no mode
        // could never be used.
        if ((r.modes & ~every_mode) != 0 || r.modes == 0) return false;
        // Naming files has no option to name in "cannot be used with".
        if ((r.modes & mode_expand) == 0 && (r.refused_in & mode_expand) == 0) return false;
        // The modes to refuse and the words for it come together or not at all: --keep has both,
        // --event neither. refused_in may overlap modes: --all works in mode_list and still has
        // refused_in = every_mode, so modes has to be looked at first.
        if ((r.refused_in == 0) != (r.refusal == nullptr)) return false;
        // Only earlier rows are compared, which covers each pair once and never sets a row against
        // itself.
        for (size_t j = 0; j < i; ++j) {
            const option_row &o = option_rows[j];
            // Must come before same_text(), which would read through the null name of a row of
            // words.
            if (o.name == nullptr) continue;
            // Letter 0 means that there is none, and many rows have none: without the test for it,
            // --ptz-preset and --sequence would count as a clash. Case matters, so the 't' of
            // --trigger and the 'T' of --time may stand side by side.
            if (same_text(o.name, r.name) || (r.letter != 0 && o.letter == r.letter)) return false;
        }
    }
    return true;
}
// The limit is a constant of its own, not derived from the table, so adding rows can mean raising
// it as well. Rows of words count towards it.
static_assert(option_row_count <= option_row_limit, "more option rows than the parser has room for");
// One message serves all the checks and does not name the row. A row whose modes are empty or
// unknown, or that leaves out naming files without a refusal for it, fails here as well.
static_assert(rows_are_sound(), "an option row without its help or its refusal, or a form given twice");

}  // namespace

// Takes a single mode, not a mask: mode_check | mode_explain matches no case and gives null. So
// does mode_expand, which no option selects; rows_are_sound() therefore demands a refusal of its
// own from each option that does not work there. A caller has to test for null before printing the
// result.
const char *mode_option(unsigned mode) {
    switch (mode) {
    case mode_check: return "--check";
    case mode_explain: return "--explain";
    case mode_serve: return "--serve";
    case mode_list: return "--list";
    default: return nullptr;
    }
}

}  // namespace tool
