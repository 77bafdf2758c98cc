// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The template checker: reads a template element by element as the engine
// does, asking the engine how far each element reaches and in which form
// (the families define it), and reports what would not come out as its
// writer meant. It queries no device and reads no file. Beside it, what
// every finding is called, says and weighs (its severity).
#include <cstring>

#include "check/check.h"
#include "expand/engine.h"
#include "expand/families.h"
#include "formatname.h"

namespace {

class checker {
public:
    checker(const char *tmpl, const char *keep, formatname_finding *out, size_t capacity,
            fn::element_callback each = nullptr, void *arg = nullptr) noexcept
        : t_(tmpl), keep_(keep), out_(out), capacity_(capacity), each_(each), arg_(arg) {}

    size_t run() noexcept {
        size_t i = 0;
        while (t_[i] != '\0') {
            if (t_[i] == '%')
                i = time_code(i);
            else if (t_[i] == '#')
                i = modifier(i);
            else
                ++i;
        }
        if (!distinct_) report(FORMATNAME_FINDING_NOT_DISTINCT, i, 0);
        return count_;
    }

private:
    void report(int kind, size_t position, size_t length) noexcept {
        if (count_ < capacity_ && out_ != nullptr) out_[count_] = formatname_finding{kind, position, length};
        ++count_;
    }

    fn::element read(size_t i) const noexcept {
        const fn::element e = fn::read_element(t_ + i, keep_);
        if (each_ != nullptr) each_(arg_, i, e.consumed);
        return e;
    }

    // The rest of the template from `from` on.
    size_t rest(size_t from) const noexcept { return std::strlen(t_ + from); }

    size_t time_code(size_t i) noexcept {
        const fn::element e = read(i);
        const fn::time_code code = fn::read_time_code(t_ + i);
        switch (code.form) {
            case fn::time_code::unfinished: report(FORMATNAME_FINDING_UNFINISHED, i, code.length); return i + code.length;
            case fn::time_code::unknown: report(FORMATNAME_FINDING_UNKNOWN_TIME_CODE, i, code.length); return i + e.consumed;
            case fn::time_code::whole: break;
        }
        if (fn::distinguishing.time_code[static_cast<unsigned char>(code.conversion)]) distinct_ = true;
        // What strftime reads past the engine's two characters holds no
        // '#' and no '%', so the engine's walk goes through it as text.
        return i + code.length;
    }

    // The length of the longest name of a '#' code that stands at i, or 2.
    size_t catalogue_length(size_t i) const noexcept {
        size_t best = 2;
        for (const fn::modifier_row &row : fn::all_rows) {
            const std::string_view code = row.code();
            if (code[0] != '#') continue;
            if (code.size() > best && std::strncmp(t_ + i, code.data(), code.size()) == 0) best = code.size();
        }
        return best;
    }

    size_t modifier(size_t i) noexcept {
        const fn::element e = read(i);
        const char c = t_[i + 1];
        switch (e.form) {
            case fn::shape::unfinished: report(FORMATNAME_FINDING_UNFINISHED, i, rest(i)); break;
            case fn::shape::gives_nothing: report(FORMATNAME_FINDING_MALFORMED, i, e.consumed); break;
            case fn::shape::no_modifier: report(FORMATNAME_FINDING_UNEXPANDED, i, catalogue_length(i)); break;
            case fn::shape::whole: {
                const bool kept = keep_ != nullptr && std::strchr(keep_, c) != nullptr;
                if (kept) break;
                if (fn::distinguishing.modifier[static_cast<unsigned char>(c)]) distinct_ = true;
                // The power names of the catalogue: the engine reads "#P",
                // the preset name, and the rest as text.
                if (c == 'P' && std::strncmp(t_ + i + 2, "WR:", 3) == 0)
                    report(FORMATNAME_FINDING_UNEXPANDED, i, catalogue_length(i));
                break;
            }
        }
        return i + e.consumed;
    }

    const char *t_;
    const char *keep_;
    formatname_finding *out_;
    size_t capacity_;
    size_t count_ = 0;
    bool distinct_ = false;
    fn::element_callback each_;
    void *arg_;
};

}  // namespace

// The engine copies '%' and the next character and reads on as plain
// text; strftime reads the whole code, with glibc's flags, width and E/O
// forms. A code is whole only when those hold no '#' or '%'.
fn::time_code fn::read_time_code(const char *at) noexcept {
    const fn::element e = fn::read_element(at, nullptr);
    if (e.form == fn::shape::unfinished) return {time_code::unfinished, e.consumed, 0, '\0', '\0'};
    const char c2 = e.selector;
    if (c2 == 'v' || c2 == 'f' || c2 == 't' || c2 == '%') return {time_code::whole, 2, 0, '\0', c2};
    size_t j = 1;
    // Only the character right after '%' can be a '#' flag; a later '#'
    // starts a modifier and cuts the code.
    while (at[j] != '\0' && std::strchr("_-0^#", at[j]) != nullptr && (at[j] != '#' || j == 1)) ++j;
    while (at[j] >= '0' && at[j] <= '9') ++j;
    char alternative = '\0';
    if (at[j] == 'E' || at[j] == 'O') alternative = at[j++];
    if (at[j] == '\0') return {time_code::unfinished, j, j - 1, alternative, '\0'};
    if (!fn::time_codes::known_time_conversion(alternative, at[j])) return {time_code::unknown, j + 1, j - 1, alternative, at[j]};
    return {time_code::whole, j + 1, j - 1, alternative, at[j]};
}

void fn::walk_checked_elements(const char *tmpl, const char *keep, element_callback each, void *arg) noexcept {
    if (tmpl != nullptr) checker(tmpl, keep, nullptr, 0, each, arg).run();
}

extern "C" {

size_t formatname_check(const char *tmpl, const char *keep, formatname_finding *findings,
                        size_t capacity) noexcept {
    if (tmpl == nullptr) return 0;
    return checker(tmpl, keep, findings, capacity).run();
}

const char *formatname_finding_text(int kind) noexcept {
    switch (kind) {
    case FORMATNAME_FINDING_UNEXPANDED:
        return "no modifier expands this as written";
    case FORMATNAME_FINDING_MALFORMED:
        return "this modifier gives nothing as written";
    case FORMATNAME_FINDING_UNKNOWN_TIME_CODE:
        return "unknown time code";
    case FORMATNAME_FINDING_UNFINISHED:
        return "the template ends inside this code";
    case FORMATNAME_FINDING_NOT_DISTINCT:
        return "two files of one second get the same name: add #s, #S, %v, %f or #f";
    case FORMATNAME_FINDING_EMPTY:
        return "the template is empty: it names no file";
    case FORMATNAME_FINDING_NOT_UTF8:
        return "bytes that are not UTF-8: a web page cannot show them";
    case FORMATNAME_FINDING_DOES_NOT_FIT:
        return "the name does not fit the destination from here on";
    case FORMATNAME_FINDING_PART_TOO_LONG:
        return "a part of the name between slashes is longer than file systems allow";
    case FORMATNAME_FINDING_NAME_TOO_LONG:
        return "the name is longer than 4096 bytes";
    case FORMATNAME_FINDING_MAKES_FOLDERS:
        return "this can hold a slash: the name gets folders the template does not show";
    case FORMATNAME_FINDING_CONTROL_CHARACTER:
        return "this can put a control character into the name";
    case FORMATNAME_FINDING_DOT_PART:
        return "this part of the name is or can be \".\" or \"..\"";
    case FORMATNAME_FINDING_REFUSED_CHARACTER:
        return "exFAT, FAT32, NTFS and SMB shares refuse a character this holds or can give";
    case FORMATNAME_FINDING_PART_END:
        return "exFAT, FAT32, NTFS and SMB shares refuse a part that ends in a dot or a blank";
    case FORMATNAME_FINDING_RESERVED_NAME:
        return "exFAT, FAT32, NTFS and SMB shares refuse this device name as a part";
    case FORMATNAME_FINDING_OUTSIDE_VALUE:
        return "a value from outside the camera's events goes into the path: set name rules where names are made";
    case FORMATNAME_FINDING_TOO_LONG:
        return "the template is longer than any destination: it cannot give a name";
    default:
        return "unknown finding";
    }
}

int formatname_finding_severity(int kind) noexcept {
    return kind == FORMATNAME_FINDING_NOT_DISTINCT || kind == FORMATNAME_FINDING_NOT_UTF8 ||
                   kind == FORMATNAME_FINDING_OUTSIDE_VALUE
               ? FORMATNAME_SEVERITY_ADVICE
               : FORMATNAME_SEVERITY_ERROR;
}

const char *formatname_severity_name(int severity) noexcept {
    switch (severity) {
        case FORMATNAME_SEVERITY_ERROR: return "error";
        case FORMATNAME_SEVERITY_ADVICE: return "advice";
        default: return "unknown";
    }
}

const char *formatname_finding_name(int kind) noexcept {
    switch (kind) {
    case FORMATNAME_FINDING_UNEXPANDED: return "unexpanded";
    case FORMATNAME_FINDING_MALFORMED: return "malformed";
    case FORMATNAME_FINDING_UNKNOWN_TIME_CODE: return "unknown-time-code";
    case FORMATNAME_FINDING_UNFINISHED: return "unfinished";
    case FORMATNAME_FINDING_NOT_DISTINCT: return "not-distinct";
    case FORMATNAME_FINDING_EMPTY: return "empty";
    case FORMATNAME_FINDING_NOT_UTF8: return "not-utf8";
    case FORMATNAME_FINDING_DOES_NOT_FIT: return "does-not-fit";
    case FORMATNAME_FINDING_PART_TOO_LONG: return "part-too-long";
    case FORMATNAME_FINDING_NAME_TOO_LONG: return "name-too-long";
    case FORMATNAME_FINDING_MAKES_FOLDERS: return "makes-folders";
    case FORMATNAME_FINDING_CONTROL_CHARACTER: return "control-character";
    case FORMATNAME_FINDING_DOT_PART: return "dot-part";
    case FORMATNAME_FINDING_REFUSED_CHARACTER: return "refused-character";
    case FORMATNAME_FINDING_PART_END: return "part-end";
    case FORMATNAME_FINDING_RESERVED_NAME: return "reserved-name";
    case FORMATNAME_FINDING_OUTSIDE_VALUE: return "outside-value";
    case FORMATNAME_FINDING_TOO_LONG: return "too-long";
    default: return "unknown";
    }
}

}  // extern "C"
