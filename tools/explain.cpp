// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// --explain: every element of each template with its description, the
// findings with their severities, and the name the template gives now
// with this camera's values. The context is made as for an expansion and
// released without storing anything: no sequence number is kept or moved.
#include <cstdio>

#include "answers.h"
#include "formatname.h"
#include "json_output.h"
#include "messages.h"
#include "modes.h"
#include "output.h"
#include "text.h"

namespace tool {

int explain_templates(const settings &s) {
    int status = 0;
    json::writer w(stdout);
    const language l = environment_language();
    for (size_t t = 0; t < s.template_count && !output_failed(); ++t) {
        bool held = false;
        formatname_context *ctx = create_preview_context(s, held);
        if (ctx == nullptr) {
            say("cannot create the formatting context");
            return 1;
        }
        const formatname_instant given{s.when.sec, s.when.usec};
        const formatname_explain_options options =
            explain_options(s, ctx, s.time_mode == settings::time_given ? &given : nullptr, l);
        formatname_explanation *x = formatname_explain_with(s.templates[t], &options);
        formatname_free(ctx);
        if (x == nullptr) {
            say("out of memory");
            return 1;
        }
        if (s.json) {
            begin_answer(w, "explain");
            explanation_members(w, *x, origin_of(s, t), l);
            if (held) w.member("sequence_held", true);
            w.end_object();
        } else {
            print_explanation(*x, origin_of(s, t), l);
            if (held) print("%s\n", _("(the sequence number as read while another program holds its file)"));
        }
        if (x->error_count > 0 || (s.fail_on_advice && x->finding_count > 0)) status = 1;
        formatname_explanation_free(x);
    }
    return status;
}

}  // namespace tool
