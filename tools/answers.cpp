// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "answers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "output.h"
#include "text.h"
#include "utf8.h"

namespace tool {

// Turns the library's explanations and code lists into JSON members or into lines for a person.
// The functions that write members run between begin_answer() and the caller's end_object(), and
// they share the helpers for spans, descriptions and findings. A null language uses the records as
// they are; with a language, descriptions and messages are looked up again by code or kind, while
// the names of kinds and severities are asked for without one.
size_t characters_before(const formatname_explanation &x, size_t position);

namespace {

// The kinds whose message does not say what to write instead.
bool has_advice(int kind) { return kind >= FORMATNAME_FINDING_DOES_NOT_FIT; }

const char *finding_advice(const formatname_explained_finding &f, language l) {
    return l == nullptr ? formatname_finding_advice(f.kind, f.description)
                        : formatname_finding_advice_in(f.kind, f.description, l);
}

// Position and length count bytes and index the template's text directly; the _utf16 pair gives
// the same span for readers whose strings count UTF-16 units.
void span_object(json::writer &w, const char *name, const formatname_span &s) {
    w.key(name);
    w.begin_object();
    w.member("position", s.position);
    w.member("length", s.length);
    w.member("position_utf16", s.position_utf16);
    w.member("length_utf16", s.length_utf16);
    w.end_object();
}

void description_object(json::writer &w, const formatname_description *d, language l) {
    // Translation happens here, so callers hand over the record just as they found it.
    d = described(d, l);
    w.key("description");
    // The key is already written, so a missing record still needs a value: readers find
    // "description" in each element and finding, null when there is none.
    if (d == nullptr) {
        w.null();
        return;
    }
    w.begin_object();
    w.member("code", d->code);
    w.member("meaning", d->meaning);
    w.member("argument", d->argument);
    w.member("example", d->example);
    w.end_object();
}

void findings_members(json::writer &w, const formatname_explanation &x, const origin &o, language l) {
    w.key("findings");
    w.begin_array();
    for (size_t i = 0; i < x.finding_count; ++i) {
        const formatname_explained_finding &f = x.findings[i];
        w.begin_object();
        w.member("kind", formatname_finding_name(f.kind));
        w.member("severity", formatname_severity_name(f.severity));
        span_object(w, "span", f.span);
        // The span is a slice of the template with no terminator of its own, so its length has to
        // go along.
        w.text("text", x.text + f.span.position, f.span.length);
        // Columns count from 1 and positions from 0. In a template that begins with a two-byte
        // character, a finding at position 2 has column 3 but character 2.
        if (o.file != nullptr) {
            w.member("column", f.span.position + 1);
            w.member("character", characters_before(x, f.span.position) + 1);
        }
        w.member("message", finding_text(f.kind, l));
        if (has_advice(f.kind)) w.member("advice", finding_advice(f, l));
        description_object(w, f.description, l);
        w.end_object();
    }
    w.end_array();
    // Written after the array closes, so the count belongs to the answer itself and not to a
    // finding.
    w.member("error_count", x.error_count);
}

void template_members(json::writer &w, const formatname_explanation &x, language l) {
    if (l != nullptr) w.member("language", l);
    w.text("text", x.text, x.length);
    w.member("length", x.length);
    w.member("length_utf16", x.length_utf16);
}

}  // namespace

// Characters (code points, a byte of no UTF-8 sequence counting one)
// before position.
size_t characters_before(const formatname_explanation &x, size_t position) {
    size_t count = 0;
    const auto *s = reinterpret_cast<const unsigned char *>(x.text);
    // The count rises once per sequence while i jumps over its bytes. A position inside a sequence
    // counts that sequence too: position 1 in a two-byte character gives 1. Stopping at x.length
    // keeps the reads within the text.
    for (size_t i = 0; i < position && i < x.length; ++count) {
        const size_t len = fn::utf8::sequence_length(s + i, x.length - i);
        // A length of 0 must still move i, or the loop would never end on a malformed byte.
        i += len == 0 ? 1 : len;
    }
    return count;
}

origin origin_of(const settings &s, size_t t) {
    // A line of 0 marks a template that no file line gave. The empty origin has a null file, which
    // the printing and member functions test before they show a place.
    if (s.template_lines == nullptr || s.template_lines[t] == 0) return {};
    return {s.template_file, s.template_lines[t]};
}

void print_origin(const origin &o, const formatname_explanation &, size_t position) {
    if (o.file != nullptr) print("%s:%zu:%zu: ", o.file, o.line, position + 1);
}

void print_character(const origin &o, const formatname_explanation &x, size_t position) {
    if (o.file != nullptr) print(_(" (character column %zu)"), characters_before(x, position) + 1);
}

void origin_members(json::writer &w, const origin &o) {
    if (o.file == nullptr) return;
    w.member("file", o.file);
    w.member("line", o.line);
}

formatname_explain_options explain_options(const settings &s, formatname_context *ctx,
                                           const formatname_instant *when, language l) {
    formatname_explain_options o{};
    o.struct_size = sizeof o;
    o.keep = s.keep;
    o.ctx = ctx;
    // The context and the time are held as pointers, so both must stay alive until the options
    // have been used.
    o.when = when;
    o.destination_size = s.size;
    o.profile = s.profile;
    // The tool says its records in l, and in English without one, not in
    // whatever the library would take from the environment.
    o.language = l != nullptr ? l : "en";
    return o;
}

void print_advice(const formatname_explained_finding &f, language l) {
    if (!has_advice(f.kind)) return;
    const char *advice = finding_advice(f, l);
    // An empty advice prints nothing, not even the separator.
    if (advice[0] != '\0') print("; %s", advice);
}

// Leaves the object open; the caller must end it after adding its members.
void begin_answer(json::writer &w, const char *kind) {
    w.begin_object();
    w.member("schema", json_schema);
    w.member("answer", kind);
}

language environment_language() {
    const char *found = formatname_language(nullptr);
    // English becomes null here, so that an English environment gives answers without a "language"
    // member.
    return std::strcmp(found, "en") == 0 ? nullptr : found;
}

// Keeps "en" as a language, unlike environment_language(), so the answer names it.
language request_language(const char *asked) { return formatname_language(asked); }

const formatname_description *described(const formatname_description *d, language l) {
    // The record of the same code in l: formatname_describe_at_in() of a
    // record's code is that record's translation.
    if (d == nullptr || l == nullptr) return d;
    const formatname_description *t = formatname_describe_at_in(d->code, l);
    // Falls back to the given record when there is no translation, so a record that is not null
    // never turns into null. print_explanation() relies on this when it reads the meaning without
    // a check.
    return t != nullptr ? t : d;
}

const char *finding_text(int kind, language l) {
    return l == nullptr ? formatname_finding_text(kind) : formatname_finding_text_in(kind, l);
}

void explanation_members(json::writer &w, const formatname_explanation &x, const origin &o, language l) {
    origin_members(w, o);
    template_members(w, x, l);
    w.key("elements");
    w.begin_array();
    for (size_t i = 0; i < x.element_count; ++i) {
        const formatname_element &e = x.elements[i];
        w.begin_object();
        w.member("kind", formatname_element_kind_name(e.kind));
        span_object(w, "span", e.span);
        w.text("text", x.text + e.span.position, e.span.length);
        // Flags and argument are written even when empty; a length of 0 tells that the element has
        // none.
        span_object(w, "flags", e.flags);
        span_object(w, "argument", e.argument);
        w.member("kept", e.kept);
        description_object(w, e.description, l);
        w.end_object();
    }
    w.end_array();
    findings_members(w, x, o, l);
    // Without a preview all three members are left out, rather than written as null.
    if (x.preview != nullptr) {
        w.text("preview", x.preview, x.preview_length);
        w.member("preview_length", x.preview_length);
        w.member("preview_complete", x.preview_complete);
    }
}

void check_members(json::writer &w, const formatname_explanation &x, const origin &o, language l) {
    origin_members(w, o);
    template_members(w, x, l);
    findings_members(w, x, o, l);
}

// Nothing is written to w before both lists are filled, so on false the caller's answer is as it
// was.
bool list_members(json::writer &w, bool all, language l) {
    // The first call has no room and only asks for the count; the later ones must fill exactly
    // that many records, or the list counts as failed. An empty catalogue fails as well.
    const size_t n = formatname_list_all(nullptr, 0);
    auto *offers = static_cast<formatname_offer *>(std::malloc((n == 0 ? 1 : n) * sizeof(formatname_offer)));
    // In a language: the same codes in the same order, their descriptions
    // and section names translated; "section" stays the English name that
    // programs key on.
    auto *shown = l == nullptr ? offers
                               : static_cast<formatname_offer *>(std::malloc((n == 0 ? 1 : n) * sizeof(formatname_offer)));
    if (offers == nullptr || shown == nullptr || formatname_list_all(offers, n) != n || n == 0 ||
        (l != nullptr && formatname_list_all_in(shown, n, l) != n)) {
        // Without a language both names point to one block, which must be freed only once.
        if (shown != offers) std::free(shown);
        std::free(offers);
        return false;
    }
    if (l != nullptr) w.member("language", l);
    w.member("all", all);
    w.key("codes");
    w.begin_array();
    for (size_t i = 0; i < n; ++i) {
        // One index serves both arrays: offers decides what is listed and gives the English
        // section, shown gives the texts to read.
        const formatname_offer &o = offers[i];
        // Without all: what this camera offers, as the library says it.
        if (!all && !o.offered) continue;
        w.begin_object();
        w.member("code", o.code);
        w.member("section", o.section);
        if (l != nullptr) w.member("section_text", shown[i].section);
        // Null, because the records in shown are already in the language asked for.
        description_object(w, shown[i].description, nullptr);
        w.member("offered", o.offered);
        w.member("insert", o.insert, o.insert_length);
        w.end_object();
    }
    w.end_array();
    if (shown != offers) std::free(shown);
    std::free(offers);
    return true;
}

void print_explanation(const formatname_explanation &x, const origin &o, language l) {
    if (o.file != nullptr) print("%s:%zu: ", o.file, o.line);
    print("%s ", _("template"));
    print_quoted(x.text, x.length);
    print("\n");
    for (size_t i = 0; i < x.element_count; ++i) {
        const formatname_element &e = x.elements[i];
        // Position and length in bytes: an element of two bytes at the start of the template
        // begins with "0+2".
        print("  %zu+%zu %s ", e.span.position, e.span.length, formatname_element_kind_name(e.kind));
        print_quoted(x.text + e.span.position, e.span.length);
        // The code comes from the record as found; only the meaning is translated.
        if (e.description != nullptr) print(" %s: %s", e.description->code, described(e.description, l)->meaning);
        if (e.flags.length > 0) {
            print("; %s '", _("flags"));
            print_escaped(x.text + e.flags.position, e.flags.length);
            print("'");
        }
        if (e.argument.length > 0) {
            print("; %s '", _("argument"));
            print_escaped(x.text + e.argument.position, e.argument.length);
            print("'");
        }
        if (e.kept) print("; %s", _("kept as written"));
        print("\n");
    }
    for (size_t i = 0; i < x.finding_count; ++i) {
        const formatname_explained_finding &f = x.findings[i];
        print_origin(o, x, f.span.position);
        // The offset counts from 0, unlike the column print_origin() puts before it: position 4
        // gives column 5 and "offset 4".
        print(_("%s offset %zu"), formatname_severity_name(f.severity), f.span.position);
        print_character(o, x, f.span.position);
        // An empty span has no text to show, so the message follows the offset directly.
        if (f.span.length > 0) {
            print(": ");
            print_cut(x.text + f.span.position, f.span.length);
        }
        print(": %s", finding_text(f.kind, l));
        const formatname_description *d = described(f.description, l);
        // print_advice() below tests the opposite of has_advice() here, so a finding gets either
        // what its code takes or what to write instead, never both.
        if (d != nullptr && d->argument[0] != '\0' && !has_advice(f.kind))
            print(_(": %s takes %s, as in %s"), d->code, d->argument, d->example);
        print_advice(f, l);
        print("\n");
    }
    if (x.preview != nullptr) {
        print("%s '", x.preview_complete ? _("preview") : _("preview (no complete name)"));
        print_escaped(x.preview, x.preview_length);
        print("'\n");
    }
}

}  // namespace tool
