// --check: what in each template will not expand as its author meant, a
// line per finding or as JSON. Checking needs no context, no time and no
// device.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formatname.h"
#include "json_output.h"
#include "messages.h"
#include "modes.h"
#include "output.h"

namespace tool {

namespace {

// What a finding's code needs, when the catalogue describes an argument
// for it: "#TC0" and "#TC" at the end need a sensor number.
const formatname_description *needs(const char *at, const formatname_finding &f) {
    if (f.kind != FORMATNAME_FINDING_MALFORMED && f.kind != FORMATNAME_FINDING_UNFINISHED) return nullptr;
    const formatname_description *d = formatname_describe_at(at);
    return d != nullptr && d->argument[0] != '\0' ? d : nullptr;
}

void json_finding(json::writer &w, const char *tmpl, const formatname_finding &f) {
    w.begin_object();
    w.member("kind", formatname_finding_name(f.kind));
    w.member("offset", f.position);
    w.member("length", f.length);
    w.member("text", tmpl + f.position, f.length);
    w.member("message", formatname_finding_text(f.kind));
    if (const formatname_description *d = needs(tmpl + f.position, f)) {
        w.member("needs", d->argument);
        w.member("example", d->example);
    }
    w.end_object();
}

// The n bytes at s, with each control character written as \xHH: a
// template holding a newline must not start a line of its own.
void print_escaped(const char *s, size_t n) {
    size_t plain = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != 0x7f) continue;
        print("%.*s\\x%02x", static_cast<int>(i - plain), s + plain, c);
        plain = i + 1;
    }
    print("%.*s", static_cast<int>(n - plain), s + plain);
}

void plain_finding(const char *tmpl, size_t length, const formatname_finding &f) {
    print("'");
    print_escaped(tmpl, length);
    print("' offset %zu: ", f.position);
    if (f.length > 0) {
        print_escaped(tmpl + f.position, f.length);
        print(": ");
    }
    print("%s", formatname_finding_text(f.kind));
    if (const formatname_description *d = needs(tmpl + f.position, f))
        print(": %s takes %s, as in %s", d->code, d->argument, d->example);
    print("\n");
}

}  // namespace

int check_templates(const settings &s) {
    int status = 0;
    formatname_finding *findings = nullptr;
    size_t room = 0;
    json::writer w(stdout);
    for (size_t t = 0; t < s.template_count && !output_failed(); ++t) {
        const char *tmpl = s.templates[t];
        const size_t length = std::strlen(tmpl);
        size_t n = formatname_check(tmpl, s.keep, nullptr, 0);
        if (n > room) {
            void *more = std::realloc(findings, n * sizeof *findings);
            if (more == nullptr) {
                say("out of memory");
                std::free(findings);
                return 1;
            }
            findings = static_cast<formatname_finding *>(more);
            room = n;
        }
        n = formatname_check(tmpl, s.keep, findings, room);
        if (n > room) n = room;
        if (s.json) {
            if (t == 0) w.begin_array(json::layout::lines);
            w.begin_object();
            w.member("template", tmpl);
            w.key("findings");
            w.begin_array();
        }
        for (size_t i = 0; i < n; ++i) {
            status = 1;
            if (s.json)
                json_finding(w, tmpl, findings[i]);
            else
                plain_finding(tmpl, length, findings[i]);
        }
        if (s.json) {
            w.end_array();
            w.end_object();
        }
    }
    if (s.json) {
        if (s.template_count == 0) w.begin_array(json::layout::lines);
        w.end_array();
    }
    std::free(findings);
    return status;
}

}  // namespace tool
