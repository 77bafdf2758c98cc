// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Creation and release of the formatting context, from explicit values or
// from the environment, with the sequence number of a named event read from
// its files.
#include "log.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "context/locked_file.h"
#include "context/number_file.h"
#include "copy_text.h"
#include "context/sequence.h"
#include "expand/name_rules.h"
#include "formatname.h"
#include "ignored.h"
#include "sources/paths.h"

namespace {

// Decimal as strtoul with base 10 reads it (white space, a sign, digits up
// to the first non-digit), cut to the low 32 bits: "-1" is 4294967295. The
// 64-bit parse keeps the cut the same on 32-bit cameras.
uint32_t parse_number(const char *text) noexcept {
    return static_cast<uint32_t>(std::strtoull(text, nullptr, 10));
}

formatname_context *new_record(bool keyed) noexcept {
    auto *ctx = static_cast<formatname_context *>(std::calloc(1, sizeof(formatname_context)));
    if (ctx == nullptr) return nullptr;
    ctx->sequence_number = 1;
    ctx->keyed_seq_file = keyed;
    return ctx;
}

// The event identifier becomes a file name in "/var/run/event/" and in
// "/etc/event/"; one that could name anything else is refused.
bool names_one_file(const char *event_id) noexcept {
    return event_id[0] != '\0' && std::strchr(event_id, '/') == nullptr &&
           std::strcmp(event_id, ".") != 0 && std::strcmp(event_id, "..") != 0;
}

// The maximum file is only read, so a firmware's read-only /etc, or a file
// this program may only read, still gives the maximum. A file that is not
// "MAX=" and a number means no maximum, silently; one that is there but
// cannot be read, or holds a number beyond 32 bits, says so, since the
// numbers then run past the maximum meant.
uint32_t read_maximum(const char *maxseq_path) noexcept {
    static const char no_maximum[] = "the numbers run without a maximum";
    if (const char *value = std::getenv("FORMATNAME_MAXSEQ")) return parse_number(value);
    fn::file_kind kind;
    fn::locked_stream file(maxseq_path, fn::lock_purpose::reading_if_readable, false, &kind);
    if (!file) {
        if (fn::refused(kind))
            fn::log_refused(maxseq_path, kind);
        else if (errno != ENOENT)
            fn::log_message(LOG_WARNING, "%s cannot be read: %s; %s", maxseq_path, std::strerror(errno), no_maximum);
        return 0;
    }
    const fn::number_file max = fn::read_number_file(file.get(), fn::number_form::maximum);
    switch (max.state) {
    case fn::number_file::read: return max.value;
    case fn::number_file::empty:
    case fn::number_file::not_a_number: return 0;
    case fn::number_file::unreadable:
        fn::log_message(LOG_WARNING, "%s cannot be read: %s; %s", maxseq_path, std::strerror(max.error), no_maximum);
        return 0;
    case fn::number_file::beyond_32_bits:
    case fn::number_file::too_long: break;
    }
    fn::log_no_number(maxseq_path, max, fn::number_form::maximum, no_maximum);
    return 0;
}

// Why creation failed, on the line after "Failed to init sequence
// numbers": which file, what was wrong with it, and what to do.
struct init_failure {
    enum { none, refused_id, path_too_long, no_memory, cannot_open, bad_content } what = none;
    int error = 0;
    fn::file_kind kind = fn::file_kind::not_seen;

    void log(const char *event_id, const char *seq_path) const noexcept {
        switch (what) {
        case none: break;
        case refused_id:
            fn::log_message(LOG_WARNING,
                   "event identifier \"%s\" refused: it must name one file in %s (not empty, no '/', "
                   "not \".\" or \"..\")", event_id, fn::paths::event_run_dir);
            break;
        case path_too_long:
            fn::log_message(LOG_WARNING, "event identifier \"%.64s...\" refused: its file names do not fit in %d bytes",
                   event_id, PATH_MAX);
            break;
        case no_memory: fn::log_message(LOG_WARNING, "no memory for the path of the sequence file"); break;
        case cannot_open:
            if (fn::refused(kind)) {
                fn::log_message(LOG_WARNING, "%s is %s, not a regular file: remove it to start again at 1", seq_path,
                       fn::kind_name(kind));
            } else {
                fn::log_message(LOG_WARNING,
                       "%s cannot be opened: %s; let this program read and write it, or remove it to start "
                       "again at 1", seq_path, std::strerror(error));
            }
            break;
        case bad_content: break;  // told while the file was open
        }
    }
};

// False when the sequence file is present but cannot be read or does not
// hold a number: starting again at 1 would reuse the names of earlier files.
bool read_sequence_number(const char *seq_path, uint32_t &number, init_failure &failure) noexcept {
    fn::locked_stream file(seq_path, fn::lock_purpose::reading, false, &failure.kind);
    if (!file) {
        if (errno == ENOENT) return true;
        failure.what = init_failure::cannot_open;
        failure.error = errno;
        return false;
    }
    const fn::number_file there = fn::read_number_file(file.get(), fn::number_form::keyed);
    if (there.state != fn::number_file::read) {
        failure.what = init_failure::bad_content;
        fn::log_message(LOG_WARNING, "Failed to init sequence numbers");
        fn::log_no_number(seq_path, there, fn::number_form::keyed, "remove it to start again at 1");
        return false;
    }
    number = there.value;
    return true;
}

bool init_sequence_numbers(formatname_context *ctx, const char *event_id, init_failure &failure) noexcept {
    if (!names_one_file(event_id)) {
        failure.what = init_failure::refused_id;
        return false;
    }
    char maxseq_path[PATH_MAX];
    char seq_path[PATH_MAX];
    if (!fn::paths::join(maxseq_path, sizeof maxseq_path, fn::paths::event_conf_dir, event_id, ".maxseq") ||
        !fn::paths::join(seq_path, sizeof seq_path, fn::paths::event_run_dir, event_id, ".seq")) {
        failure.what = init_failure::path_too_long;
        return false;
    }

    ctx->max_sequence_number = read_maximum(maxseq_path);

    // Without the path formatname_exit() could not store the number.
    ctx->seq_file_path = fn::copy_text(seq_path);
    if (ctx->seq_file_path == nullptr) {
        failure.what = init_failure::no_memory;
        return false;
    }
    return read_sequence_number(seq_path, ctx->sequence_number, failure);
}

// The older file is whatever the host names: it is made writable for
// everyone only while it holds a number or nothing, and anything else there
// is left as it is.
void read_older_number(formatname_context *ctx, const char *seq_path) noexcept {
    fn::file_kind kind;
    fn::locked_stream file(seq_path, fn::lock_purpose::reading, false, &kind);
    if (!file) {
        if (fn::refused(kind)) fn::log_refused(seq_path, kind);
        return;
    }
    const fn::number_file there = fn::read_number_file(file.get(), fn::number_form::older);
    if (there.state != fn::number_file::read && there.state != fn::number_file::empty) {
        fn::log_no_number(seq_path, there, fn::number_form::older, "left alone");
        return;
    }
    fn::make_shared(fileno(file.get()), seq_path);
    if (there.state == fn::number_file::read) ctx->sequence_number = there.value;
}

formatname_context *init_from_older_set() noexcept {
    formatname_context *ctx = new_record(false);
    if (ctx == nullptr) return nullptr;
    ctx->event_name = fn::copy_text(std::getenv("EVENTNAME"));
    if (const char *seq_path = std::getenv("SEQNUM_FILE")) {
        ctx->seq_file_path = fn::copy_text(seq_path);
        read_older_number(ctx, seq_path);
    }
    if (const char *max = std::getenv("MAXSEQ")) ctx->max_sequence_number = parse_number(max);
    if (const char *source = std::getenv("IMAGE")) ctx->video_source = parse_number(source);
    ctx->trigger = fn::copy_text(std::getenv("TRIGGER"));
    ctx->motion_window = fn::copy_text(std::getenv("MOTIONWINDOW"));
    ctx->ptz_preset = fn::copy_text(std::getenv("PTZPRESET"));
    return ctx;
}

}  // namespace

extern "C" {

formatname_context *formatname_new(const char *event_name, const char *video_source, const char *trigger,
                                   const char *motion_window) noexcept {
    if (event_name == nullptr) return nullptr;
    formatname_context *ctx = new_record(true);
    if (ctx == nullptr) return nullptr;
    ctx->event_name = fn::copy_text(event_name);
    if (video_source != nullptr) ctx->video_source = parse_number(video_source);
    ctx->trigger = fn::copy_text(trigger);
    ctx->motion_window = fn::copy_text(motion_window);
    return ctx;
}

formatname_context *formatname_init_event_name(const char *event_name, const char *event_id,
                                               const char *video_source, const char *trigger,
                                               const char *motion_window, const char *user_string,
                                               const char *action_start_time) noexcept {
    formatname_context *ctx = formatname_new(event_name, video_source, trigger, motion_window);
    if (ctx == nullptr) {
        fn::log_message(LOG_WARNING, "Failed to create formatname instance");
        return nullptr;
    }
    init_failure failure;
    if (event_id != nullptr && !init_sequence_numbers(ctx, event_id, failure)) {
        // A bad content is told while the file is open, under its lock.
        if (failure.what != init_failure::bad_content) {
            fn::log_message(LOG_WARNING, "Failed to init sequence numbers");
            failure.log(event_id, ctx->seq_file_path);
        }
        formatname_free(ctx);
        return nullptr;
    }
    ctx->user_string = fn::copy_text(user_string);
    ctx->action_start_time = fn::copy_text(action_start_time);
    return ctx;
}

formatname_context *formatname_init(void) noexcept {
    const char *event_name = std::getenv("FORMATNAME_EVENTNAME");
    if (event_name == nullptr) return init_from_older_set();
    return formatname_init_event_name(event_name, std::getenv("FORMATNAME_EVENTID"),
                                      std::getenv("FORMATNAME_VIDEOSOURCE"), std::getenv("FORMATNAME_TRIGGER"),
                                      std::getenv("FORMATNAME_MOTION_WINDOW_NAME"),
                                      std::getenv("FORMATNAME_USER_STRING"),
                                      std::getenv("START_PARAMETER_ACTION_START_TIMESTAMP"));
}

void formatname_free(formatname_context *ctx) noexcept {
    if (ctx == nullptr) return;
    fn::forget_claims(ctx);
    fn::forget_name_rules(ctx);
    std::free(ctx->seq_file_path);
    std::free(ctx->ip_address);
    std::free(ctx->host_name);
    std::free(ctx->mac_address);
    std::free(ctx->event_description);
    std::free(ctx->trigger);
    std::free(ctx->event_name);
    std::free(ctx->motion_window);
    std::free(ctx->ptz_preset);
    std::free(ctx->user_string);
    std::free(ctx->action_start_time);
    std::free(ctx);
}

}  // extern "C"
