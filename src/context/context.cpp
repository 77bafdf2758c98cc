// Creation and release of the formatting context, from explicit values or
// from the environment, with the sequence number of a named event read from
// its files.
#include <syslog.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "context/locked_file.h"
#include "formatname.h"
#include "ignored.h"
#include "sources/paths.h"

namespace {

// A copy that fails for lack of memory leaves its field null; creation goes
// on without it.
char *copy(const char *text) noexcept { return text != nullptr ? strdup(text) : nullptr; }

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

uint32_t read_maximum(const char *maxseq_path) noexcept {
    if (const char *value = std::getenv("FORMATNAME_MAXSEQ")) return parse_number(value);
    FILE *file = fn::open_locked(maxseq_path, fn::lock_purpose::reading, false);
    if (file == nullptr) return 0;
    unsigned int max = 0;
    fn::store_ignored(std::fscanf(file, "MAX=%u", &max));
    fn::close_locked(file);
    return max;
}

// False when the sequence file is present but cannot be read or does not
// hold a number: starting again at 1 would reuse the names of earlier files.
bool read_sequence_number(const char *seq_path, uint32_t &number) noexcept {
    FILE *file = fn::open_locked(seq_path, fn::lock_purpose::reading, false);
    if (file == nullptr) return errno == ENOENT;
    unsigned int value = 0;
    bool read = std::fscanf(file, "NUMBER=%u", &value) == 1;
    fn::close_locked(file);
    if (read) number = value;
    return read;
}

bool init_sequence_numbers(formatname_context *ctx, const char *event_id) noexcept {
    if (!names_one_file(event_id)) return false;
    char maxseq_path[PATH_MAX];
    char seq_path[PATH_MAX];
    if (!fn::paths::join(maxseq_path, sizeof maxseq_path, fn::paths::event_conf_dir, event_id, ".maxseq") ||
        !fn::paths::join(seq_path, sizeof seq_path, fn::paths::event_run_dir, event_id, ".seq"))
        return false;

    ctx->max_sequence_number = read_maximum(maxseq_path);

    // Without the path formatname_exit() could not store the number.
    ctx->seq_file_path = strdup(seq_path);
    if (ctx->seq_file_path == nullptr) return false;
    return read_sequence_number(seq_path, ctx->sequence_number);
}

formatname_context *init_from_older_set() noexcept {
    formatname_context *ctx = new_record(false);
    if (ctx == nullptr) return nullptr;
    ctx->event_name = copy(std::getenv("EVENTNAME"));
    if (const char *seq_path = std::getenv("SEQNUM_FILE")) {
        ctx->seq_file_path = copy(seq_path);
        if (FILE *file = fn::open_locked(seq_path, fn::lock_purpose::reading, true)) {
            unsigned int value = 1;
            fn::store_ignored(std::fscanf(file, "%u", &value));
            ctx->sequence_number = value;
            fn::close_locked(file);
        }
    }
    if (const char *max = std::getenv("MAXSEQ")) ctx->max_sequence_number = parse_number(max);
    if (const char *source = std::getenv("IMAGE")) ctx->video_source = parse_number(source);
    ctx->trigger = copy(std::getenv("TRIGGER"));
    ctx->motion_window = copy(std::getenv("MOTIONWINDOW"));
    ctx->ptz_preset = copy(std::getenv("PTZPRESET"));
    return ctx;
}

}  // namespace

extern "C" {

formatname_context *formatname_new(const char *event_name, const char *video_source, const char *trigger,
                                   const char *motion_window) noexcept {
    if (event_name == nullptr) return nullptr;
    formatname_context *ctx = new_record(true);
    if (ctx == nullptr) return nullptr;
    ctx->event_name = copy(event_name);
    if (video_source != nullptr) ctx->video_source = parse_number(video_source);
    ctx->trigger = copy(trigger);
    ctx->motion_window = copy(motion_window);
    return ctx;
}

formatname_context *formatname_init_event_name(const char *event_name, const char *event_id,
                                               const char *video_source, const char *trigger,
                                               const char *motion_window, const char *user_string,
                                               const char *action_start_time) noexcept {
    formatname_context *ctx = formatname_new(event_name, video_source, trigger, motion_window);
    if (ctx == nullptr) {
        syslog(LOG_WARNING, "Failed to create formatname instance");
        return nullptr;
    }
    if (event_id != nullptr && !init_sequence_numbers(ctx, event_id)) {
        syslog(LOG_WARNING, "Failed to init sequence numbers");
        formatname_free(ctx);
        return nullptr;
    }
    ctx->user_string = copy(user_string);
    ctx->action_start_time = copy(action_start_time);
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
