// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// --check: what in each template will not expand as its author meant, a
// line per finding or a JSON answer per template. Checking needs no
// context, no time and no device.
#include <cstdio>

#include "answers.h"
#include "formatname.h"
#include "json_output.h"
#include "messages.h"
#include "modes.h"
#include "output.h"
#include "text.h"

namespace tool {

namespace {

void plain_finding(const formatname_explanation &x, const formatname_explained_finding &f, const origin &o,
                   language l) {
    print_origin(o, x, f.span.position);
    print_quoted(x.text, x.length);
    print(_(" offset %zu"), f.span.position);
    print_character(o, x, f.span.position);
    print(": ");
    if (f.span.length > 0) {
        print_cut(x.text + f.span.position, f.span.length);
        print(": ");
    }
    print("%s", finding_text(f.kind, l));
    print_advice(f, l);
    // What the code there takes, when it takes something: "#TC0" and "#TC"
    // at the end need a sensor number.
    const formatname_description *d = described(f.description, l);
    if (d != nullptr && d->argument[0] != '\0' &&
        (f.kind == FORMATNAME_FINDING_MALFORMED || f.kind == FORMATNAME_FINDING_UNFINISHED))
        print(_(": %s takes %s, as in %s"), d->code, d->argument, d->example);
    // A word of the output's form, as "error" and "advice" of --explain:
    // scripts look for it in every language.
    if (f.severity == FORMATNAME_SEVERITY_ADVICE) print(" (advice)");
    print("\n");
}

}  // namespace

int check_templates(const settings &s) {
    int status = 0;
    json::writer w(stdout);
    const language l = environment_language();
    for (size_t t = 0; t < s.template_count && !output_failed(); ++t) {
        const formatname_explain_options options = explain_options(s, nullptr, nullptr, l);
        formatname_explanation *x = formatname_explain_with(s.templates[t], &options);
        if (x == nullptr) {
            say("out of memory");
            return 1;
        }
        if (s.json) {
            begin_answer(w, "check");
            check_members(w, *x, origin_of(s, t), l);
            w.end_object();
        } else {
            for (size_t i = 0; i < x->finding_count; ++i) plain_finding(*x, x->findings[i], origin_of(s, t), l);
        }
        if (x->error_count > 0 || (s.fail_on_advice && x->finding_count > 0)) status = 1;
        formatname_explanation_free(x);
    }
    return status;
}

}  // namespace tool
