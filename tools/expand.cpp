// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Expansion: the context from the environment and the options, each
// file's sequence number, each template's name or the reason it gave none.
#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "answers.h"
#include "formatname.h"
#include "json_output.h"
#include "messages.h"
#include "modes.h"
#include "output.h"

namespace tool {

namespace {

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

}  // namespace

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
            bad_usage("--event-id cannot be used with the older environment set (EVENTNAME, "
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
    if (s.names != 0 && !formatname_set_name_rules(ctx, s.names)) {
        formatname_free(ctx);
        return nullptr;
    }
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

namespace {

// Names files: the destination of --size and, on a failure, a second one
// of the largest size that tells "did not fit" from "gave nothing".
struct expander {
    const settings &s;
    formatname_context *ctx;
    char *out = nullptr;
    char *spare = nullptr;
    json::writer w{stdout};

    // With --json: an answer line per name, what the call gave and how it
    // ended.
    bool entry(const char *tmpl, int n, const char *result) {
        if (!s.json) return true;
        begin_answer(w, "expand");
        w.text("text", tmpl);
        w.text("name", out);
        w.member("length", n);
        w.member("result", result);
        w.end_object();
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
            say("template %s gave a single blank: %s", quoted(tmpl).text,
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
                say("template %s does not fit in %zu %s (got as far as %s)", quoted(tmpl).text, s.size, bytes(s.size),
                    quoted(out).text);
            else
                say("template %s does not fit in %zu %s", quoted(tmpl).text, s.size, bytes(s.size));
        } else if (s.time_mode != settings::time_none && s.time_mode != settings::time_file &&
                   !has_local_time(*when)) {
            entry(tmpl, n, "no-local-time");
            say("template %s: the time has no local time", quoted(tmpl).text);
        } else if (out[0] != '\0') {
            entry(tmpl, n, "does-not-fit");
            say("template %s does not fit in %zu %s (got as far as %s)", quoted(tmpl).text, s.size, bytes(s.size),
                quoted(out).text);
        } else {
            entry(tmpl, n, "nothing");
            say("template %s expanded to nothing", quoted(tmpl).text);
        }
        return false;
    }
};

}  // namespace

int expand_templates(const settings &s) {
    formatname_context *ctx = create_context(s);
    if (ctx == nullptr) {
        say("cannot create the formatting context");
        return 1;
    }
    int status = 0;
    expander x{s, ctx};
    x.out = static_cast<char *>(std::malloc(s.size + 1));
    if (x.out == nullptr) {
        say("out of memory");
        status = 1;
    }
    // With a sequence file each file's number is claimed under the file's
    // lock, so that programs handling one event at once never name two
    // files alike. A number given with --sequence, or one not to be saved,
    // counts in the context only. A file whose number could not be claimed
    // gets no name: with a number of the context's own it could be named
    // like a file of another run. Naming ends there, and so does the
    // context, without a store: every number handed out was stored by its
    // claim.
    char *seq_path = ctx->seq_file_path != nullptr ? strdup(ctx->seq_file_path) : nullptr;
    const bool claim = s.save && !s.have_sequence && ctx->seq_file_path != nullptr;
    bool claim_failed = false;
    bool told_lost = false;
    auto tell_lost = [&] {
        if (!told_lost)
            say("the sequence number could not be stored in %s", seq_path != nullptr ? seq_path : "the sequence file");
        told_lost = true;
        status = 1;
    };
    for (unsigned long file = 0; x.out != nullptr && file < s.count && !output_failed(); ++file) {
        if (claim && !formatname_claim_sequence_number(ctx, nullptr)) {
            say("no name: the sequence number could not be claimed from %s", ctx->seq_file_path);
            claim_failed = true;
            status = status_not_claimed;
            break;
        }
        for (size_t t = 0; t < s.template_count && !output_failed(); ++t)
            if (!x.name(s.templates[t])) status = 1;
        if (!claim) formatname_nextstring(ctx);
    }
    std::free(x.out);
    std::free(x.spare);
    if (!output_written() && status == 0) status = 1;

    if (!s.save || claim_failed)
        formatname_free(ctx);
    else if (!formatname_exit_checked(ctx))
        tell_lost();
    std::free(seq_path);
    return status;
}

}  // namespace tool
