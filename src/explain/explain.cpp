// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Explaining a template for a configuration page: its elements with their
// spans and descriptions, its findings with their severities (and, with
// options, those of names that land), a preview. The elements come from
// the engine's readers and the checker's reading of '%' codes, the
// findings from the checker: nothing here knows a code's form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "catalogue/catalogue.h"
#include "check/check.h"
#include "check/landing.h"
#include "expand/engine.h"
#include "expand/families.h"
#include "formatname.h"
#include "explain/utf16_map.h"
#include "language/descriptions.h"
#include "language/language.h"

namespace {

using fn::time_form;

// The description of a '%' code as strftime reads it: its E or O form,
// else its conversion, whatever flags and width it has.
const formatname_description *describe_time_code(const fn::time_code &code) noexcept {
    if (code.form != fn::time_code::whole) return nullptr;
    char name[4] = {'%', code.conversion, '\0', '\0'};
    if (code.alternative != '\0') {
        name[1] = code.alternative;
        name[2] = code.conversion;
        if (const formatname_description *d = time_form(name)) return d;
        name[1] = code.conversion;
        name[2] = '\0';
    }
    if (const formatname_description *d = formatname_describe(name)) return d;
    return time_form(name);
}

bool kept_by(const char *keep, char c) noexcept { return keep != nullptr && c != '\0' && std::strchr(keep, c) != nullptr; }

// An element in bytes, from the start of the text it was read at.
struct piece {
    int kind;
    size_t length;
    size_t flags_at, flags_length;
    size_t argument_at, argument_length;
    const formatname_description *description;
    bool kept;
};

piece read_piece(const char *at, const char *keep) noexcept {
    piece p{};
    if (at[0] == '%') {
        const fn::time_code code = fn::read_time_code(at);
        p.kind = FORMATNAME_ELEMENT_TIME_CODE;
        // An unknown code ends where the engine's walk goes on: strftime
        // leaves it, the text after its two characters is read as text.
        p.length = code.form == fn::time_code::unknown ? fn::read_element(at, keep).consumed : code.length;
        p.flags_at = 1;
        p.flags_length = code.form == fn::time_code::unknown && code.flags > 1 ? 1 : code.flags;
        p.description = describe_time_code(code);
        return p;
    }
    if (at[0] == '#') {
        const fn::element e = fn::read_element(at, keep);
        p.kind = FORMATNAME_ELEMENT_MODIFIER;
        p.length = e.consumed;
        p.kept = kept_by(keep, at[1]);
        // The code the engine read; an element that reads less than a
        // name of the catalogue ("#W" of "#WB", "#T" of an unfinished
        // "#TC") is told by that name.
        p.description = fn::longest_description(at, e.consumed);
        if (p.description == nullptr && e.form != fn::shape::gives_nothing)
            p.description = fn::longest_description(at, SIZE_MAX);
        const size_t name = p.description != nullptr ? std::strlen(p.description->code) : e.consumed;
        if (name < e.consumed && !p.kept) {
            p.argument_at = name;
            p.argument_length = e.consumed - name;
        }
        return p;
    }
    p.kind = FORMATNAME_ELEMENT_TEXT;
    p.length = std::strcspn(at, "%#");
    return p;
}

formatname_element to_element(const piece &p, size_t at, const fn::utf16_map &map) noexcept {
    formatname_element e{};
    e.kind = p.kind;
    e.span = map.span(at, p.length);
    e.flags = map.span(at + p.flags_at, p.flags_length);
    e.argument = map.span(at + p.argument_at, p.argument_length);
    if (p.flags_length == 0) e.flags = map.span(at, 0);
    if (p.argument_length == 0) e.argument = map.span(at, 0);
    e.description = p.description;
    e.kept = p.kept;
    return e;
}

// A growing array of records in malloc()ed memory.
template <typename T>
struct records {
    T *data = nullptr;
    size_t count = 0;
    size_t room = 0;
    bool push(const T &v) noexcept {
        if (count == room) {
            const size_t more = room == 0 ? 16 : room * 2;
            void *p = std::realloc(data, more * sizeof(T));
            if (p == nullptr) return false;
            data = static_cast<T *>(p);
            room = more;
        }
        data[count++] = v;
        return true;
    }
};

bool add_finding(records<formatname_explained_finding> &out, int kind, formatname_span span,
                 const formatname_description *d) noexcept {
    return out.push({kind, formatname_finding_severity(kind), span, d});
}

// The findings of the checker, with the runs of bytes that are not UTF-8
// merged in by position.
bool collect_findings(const char *tmpl, size_t length, const char *keep, const fn::utf16_map &map,
                      records<formatname_explained_finding> &out) noexcept {
    if (length == 0) return add_finding(out, FORMATNAME_FINDING_EMPTY, map.span(0, 0), nullptr);
    const size_t n = formatname_check(tmpl, keep, nullptr, 0);
    auto *found = static_cast<formatname_finding *>(std::malloc((n == 0 ? 1 : n) * sizeof(formatname_finding)));
    if (found == nullptr) return false;
    formatname_check(tmpl, keep, found, n);
    size_t next = 0;
    size_t i = 0;
    bool ok = true;
    while (ok && (i < length || next < n)) {
        // The next run of invalid bytes at or after i.
        while (i < length && map.valid(i)) ++i;
        const bool run = i < length;
        if (next < n && (!run || found[next].position <= i)) {
            const formatname_finding &f = found[next++];
            const formatname_description *d = nullptr;
            if (f.kind == FORMATNAME_FINDING_MALFORMED || f.kind == FORMATNAME_FINDING_UNFINISHED ||
                f.kind == FORMATNAME_FINDING_UNEXPANDED)
                d = formatname_describe_at(tmpl + f.position);
            ok = add_finding(out, f.kind, map.span(f.position, f.length), d);
            continue;
        }
        if (!run) break;
        size_t end = i;
        while (end < length && !map.valid(end)) ++end;
        ok = add_finding(out, FORMATNAME_FINDING_NOT_UTF8, map.span(i, end - i), nullptr);
        i = end;
    }
    std::free(found);
    return ok;
}

// What an explanation is asked for.
struct request {
    const char *keep = nullptr;
    formatname_context *ctx = nullptr;
    const formatname_instant *when = nullptr;
    // 0: the preview takes as much room as it needs, up to a limit, and
    // nothing is said of sizes or file systems (formatname_explain()).
    size_t destination_size = 0;
    int profile = FORMATNAME_PROFILE_POSIX;
    // Null: English, the texts as written.
    const fn::language::catalogue *language = nullptr;
};

// The name the template gives with the context's values: in the
// destination's size when one is given, else in as much room as it takes
// up to a limit.
bool make_preview(formatname_explanation &x, const request &r) noexcept {
    const char *keep = r.keep;
    formatname_context *ctx = r.ctx;
    const formatname_instant *when = r.when;
    fn::event_time t{};
    if (when != nullptr) {
        t = {when->seconds, when->microseconds};
    } else {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        t = {static_cast<int64_t>(now.tv_sec), static_cast<int64_t>(now.tv_nsec / 1000)};
    }
    const size_t limit = r.destination_size != 0 ? r.destination_size : (size_t{1} << 20) + 4 * x.length;
    size_t size = r.destination_size != 0 ? r.destination_size : 4096;
    for (;;) {
        char *dst = static_cast<char *>(std::malloc(size));
        if (dst == nullptr) return false;
        dst[0] = '\0';
        const int n = fn::expand_at(dst, size, x.text, ctx, &t, keep);
        if (n > 0 || size >= limit) {
            std::free(x.preview);
            x.preview = dst;
            x.preview_length = std::strlen(dst);
            x.preview_complete = n > 0;
            return true;
        }
        std::free(dst);
        size = size * 4 < limit ? size * 4 : limit;
    }
}


}  // namespace

extern "C" {

const char *formatname_element_kind_name(int kind) noexcept {
    switch (kind) {
        case FORMATNAME_ELEMENT_TEXT: return "text";
        case FORMATNAME_ELEMENT_TIME_CODE: return "time-code";
        case FORMATNAME_ELEMENT_MODIFIER: return "modifier";
        default: return "unknown";
    }
}

const formatname_description *formatname_describe_at(const char *text) noexcept {
    if (text == nullptr) return nullptr;
    if (text[0] == '%') {
        const fn::time_code code = fn::read_time_code(text);
        if (code.form == fn::time_code::whole) return describe_time_code(code);
    }
    return fn::longest_description(text, SIZE_MAX);
}

bool formatname_describe_element(const char *text, const char *keep, formatname_element *element) noexcept {
    if (text == nullptr || text[0] == '\0' || element == nullptr) return false;
    const piece p = read_piece(text, keep);
    fn::utf16_map map;
    if (!map.build(reinterpret_cast<const unsigned char *>(text), p.length)) return false;
    *element = to_element(p, 0, map);
    return true;
}

void formatname_explanation_free(formatname_explanation *x) noexcept {
    if (x == nullptr) return;
    std::free(x->text);
    std::free(x->elements);
    std::free(x->findings);
    std::free(x->preview);
    std::free(x);
}

namespace {

// A template longer than any destination is not read: its length, and one
// error that says so.
formatname_explanation *refuse_long(formatname_explanation *x) noexcept {
    if (x->text == nullptr) {
        formatname_explanation_free(x);
        return nullptr;
    }
    x->length_utf16 = fn::utf8::utf16_length(reinterpret_cast<const unsigned char *>(x->text), x->length);
    records<formatname_explained_finding> findings;
    if (!add_finding(findings, FORMATNAME_FINDING_TOO_LONG, formatname_span{0, 0, 0, 0}, nullptr)) {
        formatname_explanation_free(x);
        return nullptr;
    }
    x->findings = findings.data;
    x->finding_count = 1;
    x->error_count = 1;
    return x;
}

struct landing_collector {
    const fn::utf16_map &map;
    records<formatname_explained_finding> &out;
};

bool collect_landing(void *arg, const fn::landing_finding &f) noexcept {
    auto &c = *static_cast<landing_collector *>(arg);
    return add_finding(c.out, f.kind, c.map.span(f.position, f.length), f.description);
}

// Findings in template order; those at one position in the order they
// were found.
struct ordered_finding {
    formatname_explained_finding f;
    size_t order;
};
int by_position(const void *a, const void *b) noexcept {
    const auto &x = *static_cast<const ordered_finding *>(a);
    const auto &y = *static_cast<const ordered_finding *>(b);
    if (x.f.span.position != y.f.span.position) return x.f.span.position < y.f.span.position ? -1 : 1;
    return x.order < y.order ? -1 : x.order > y.order ? 1 : 0;
}

// The findings of sizes and file systems, merged into the others by
// position.
bool add_landing(formatname_explanation &x, const request &r, const fn::utf16_map &map,
                 records<formatname_explained_finding> &findings) noexcept {
    const fn::landing_request lr{x.text, x.length, x.elements, x.element_count, r.keep, r.destination_size, r.profile};
    landing_collector c{map, findings};
    const size_t before = findings.count;
    bool ok = fn::find_landing(lr, r.ctx == nullptr, collect_landing, &c);
    if (ok && r.ctx != nullptr)
        ok = fn::find_preview_landing(lr, r.ctx, r.when, x.preview, x.preview_length, x.preview_complete,
                                      collect_landing, &c);
    // The record owns the findings whatever happened: they may have moved.
    x.findings = findings.data;
    x.finding_count = findings.count;
    if (!ok) return false;
    if (findings.count == before) return true;
    auto *all = static_cast<ordered_finding *>(std::malloc(findings.count * sizeof(ordered_finding)));
    if (all == nullptr) return false;
    for (size_t i = 0; i < findings.count; ++i) all[i] = {findings.data[i], i};
    std::qsort(all, findings.count, sizeof *all, by_position);
    x.error_count = 0;
    for (size_t i = 0; i < findings.count; ++i) {
        findings.data[i] = all[i].f;
        if (all[i].f.severity == FORMATNAME_SEVERITY_ERROR) ++x.error_count;
    }
    std::free(all);
    return true;
}

formatname_explanation *explain(const char *tmpl, const request &r) noexcept {
    const char *keep = r.keep;
    if (tmpl == nullptr) return nullptr;
    auto *x = static_cast<formatname_explanation *>(std::calloc(1, sizeof(formatname_explanation)));
    if (x == nullptr) return nullptr;
    // Whatever the explanation holds, it says its language.
    x->language = fn::language::tag(r.language);
    x->length = std::strlen(tmpl);
    x->text = strndup(tmpl, x->length);
    if (r.destination_size != 0 && x->length > FORMATNAME_LONGEST_TEMPLATE) return refuse_long(x);
    fn::utf16_map map;
    if (x->text == nullptr || !map.build(reinterpret_cast<const unsigned char *>(x->text), x->length)) {
        formatname_explanation_free(x);
        return nullptr;
    }
    x->length_utf16 = map.total();

    records<formatname_element> elements;
    bool ok = true;
    for (size_t i = 0; ok && i < x->length;) {
        const piece p = read_piece(x->text + i, keep);
        ok = elements.push(to_element(p, i, map));
        i += p.length;
    }
    x->elements = elements.data;
    x->element_count = elements.count;

    records<formatname_explained_finding> findings;
    ok = ok && collect_findings(x->text, x->length, keep, map, findings);
    x->findings = findings.data;
    x->finding_count = findings.count;
    for (size_t i = 0; i < findings.count; ++i)
        if (findings.data[i].severity == FORMATNAME_SEVERITY_ERROR) ++x->error_count;

    if (ok && r.ctx != nullptr) ok = make_preview(*x, r);
    if (ok && r.destination_size != 0) ok = add_landing(*x, r, map, findings);
    if (!ok) {
        formatname_explanation_free(x);
        return nullptr;
    }

    // The records in the request's language, the landing findings among
    // them; the elements and findings are read from the English ones,
    // which the grammar and the rows know.
    for (size_t i = 0; r.language != nullptr && i < x->element_count; ++i)
        x->elements[i].description = fn::language::translated(r.language, x->elements[i].description);
    for (size_t i = 0; r.language != nullptr && i < x->finding_count; ++i)
        x->findings[i].description = fn::language::translated(r.language, x->findings[i].description);
    return x;
}

}  // namespace

formatname_explanation *formatname_explain(const char *tmpl, const char *keep, formatname_context *ctx,
                                           const formatname_instant *when) noexcept {
    request r;
    r.keep = keep;
    r.ctx = ctx;
    r.when = when;
    return explain(tmpl, r);
}

// A field of the caller's options record, when the record is long enough
// to hold it.
#define FORMATNAME_OPTION(options, field, fallback)                                                \
    ((options)->struct_size >= offsetof(formatname_explain_options, field) + sizeof((options)->field) \
         ? (options)->field                                                                         \
         : (fallback))

formatname_explanation *formatname_explain_with(const char *tmpl, const formatname_explain_options *options) noexcept {
    request r;
    r.destination_size = 4096;
    if (options != nullptr) {
        r.keep = FORMATNAME_OPTION(options, keep, nullptr);
        r.ctx = FORMATNAME_OPTION(options, ctx, nullptr);
        r.when = FORMATNAME_OPTION(options, when, nullptr);
        const size_t size = FORMATNAME_OPTION(options, destination_size, size_t{0});
        if (size != 0) r.destination_size = size;
        r.profile = FORMATNAME_OPTION(options, profile, int{FORMATNAME_PROFILE_POSIX});
    }
    // Null options or language: the environment's language.
    r.language = fn::language::find(options != nullptr ? FORMATNAME_OPTION(options, language, nullptr) : nullptr);
    if (r.profile != FORMATNAME_PROFILE_POSIX && r.profile != FORMATNAME_PROFILE_PORTABLE) return nullptr;
    return explain(tmpl, r);
}
#undef FORMATNAME_OPTION

const formatname_description *formatname_describe_at_in(const char *text, const char *language) noexcept {
    const formatname_description *d = formatname_describe_at(text);
    return d == nullptr ? nullptr : fn::language::translated(fn::language::find(language), d);
}

const char *formatname_finding_text_in(int kind, const char *language) noexcept {
    return fn::language::text(fn::language::find(language), formatname_finding_text(kind));
}

const char *formatname_finding_advice_in(int kind, const formatname_description *description,
                                         const char *language) noexcept {
    return fn::language::text(fn::language::find(language), formatname_finding_advice(kind, description));
}

const char *formatname_language(const char *language) noexcept {
    return fn::language::tag(fn::language::find(language));
}

}  // extern "C"
