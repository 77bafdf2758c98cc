// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// What to write instead of a code or text that does not land in a file
// name: the checker's findings name the code, this names the cure.
#include <cstring>

#include "formatname.h"

namespace {

// One row pairs a time code with its own cure. Rows are found by comparing the whole code, so
// "%Ec" does not match the row of "%c".
struct instead {
    const char *code;
    const char *text;
};

// The time codes that give slashes, colons or blanks, and what gives the
// same in a name every file system takes.
constexpr instead time_codes[] = {
    {"%D", "write %Y-%m-%d (or %y%m%d) instead of %D"},
    {"%x", "write %Y-%m-%d instead of %x"},
    {"%T", "write %H%M%S (or %H-%M-%S) instead of %T"},
    {"%X", "write %H%M%S instead of %X"},
    {"%R", "write %H%M instead of %R"},
    {"%r", "write %I%M%S%p instead of %r"},
    {"%c", "write %Y%m%d_%H%M%S instead of %c"},
    {"%n", "write _ instead of %n"},
    {"%e", "write %d instead of %e, which pads with a blank"},
    {"%k", "write %H instead of %k, which pads with a blank"},
    {"%l", "write %I instead of %l, which pads with a blank"},
    {"%z", "write %z only where a '+' is taken; %Z names the zone in letters"},
};

}  // namespace

// Returns a string literal for every kind, so the caller frees nothing. A null d, as for a finding
// on the template's own text, skips the table and gets the general advice of the kind.
extern "C" const char *formatname_finding_advice(int kind, const formatname_description *d) noexcept {
    const char *code = d != nullptr ? d->code : nullptr;
    if (code != nullptr && code[0] == '%') {
        // The kind must fit too, since these cures only change which characters come out: "%T"
        // with a refused character gets its row's text, but with a name that does not fit it falls
        // through to "shorten the template".
        for (const instead &i : time_codes)
            if (std::strcmp(i.code, code) == 0 &&
                (kind == FORMATNAME_FINDING_MAKES_FOLDERS || kind == FORMATNAME_FINDING_REFUSED_CHARACTER ||
                 kind == FORMATNAME_FINDING_CONTROL_CHARACTER || kind == FORMATNAME_FINDING_PART_END))
                return i.text;
    }
    // A '#' code's characters come from its value at expansion, so editing the template cannot
    // replace them; the name rules can.
    const bool value = code != nullptr && code[0] == '#';
    switch (kind) {
        case FORMATNAME_FINDING_MAKES_FOLDERS:
        case FORMATNAME_FINDING_CONTROL_CHARACTER:
        case FORMATNAME_FINDING_DOT_PART:
            return value ? "expand with the name rules \"safe\" (formatname_set_name_rules(), --names safe), "
                           "which give '_' instead"
                         : "write '_' or '-' instead";
        case FORMATNAME_FINDING_REFUSED_CHARACTER:
        case FORMATNAME_FINDING_PART_END:
        case FORMATNAME_FINDING_RESERVED_NAME:
            return value ? "expand with the name rules \"portable\" (formatname_set_name_rules(), --names "
                           "portable), which give '_' instead"
                         : "write '_' or '-' instead";
        case FORMATNAME_FINDING_OUTSIDE_VALUE:
            return "expand with the name rules \"safe\" or \"portable\" (formatname_set_name_rules(), --names)";
        // Length is counted per part and starts again after each '/', so a slash helps here but
        // not against the whole name's limit.
        case FORMATNAME_FINDING_PART_TOO_LONG:
            return "shorten this part of the name, or put a '/' into it";
        case FORMATNAME_FINDING_NAME_TOO_LONG:
        case FORMATNAME_FINDING_DOES_NOT_FIT:
        case FORMATNAME_FINDING_TOO_LONG:
            return "shorten the template, or give the name a larger destination";
        // The finding's text in check.cpp repeats this list; change both together.
        case FORMATNAME_FINDING_NOT_DISTINCT:
            return "add #s, #S, %v, %f or #f";
        // Kinds without a cure give an empty string, not null.
        default:
            return "";
    }
}
