// The sequence number of a context and its persistence at the end of the
// event's work.
#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "context/locked_file.h"
#include "formatname.h"
#include "ignored.h"
#include "sources/paths.h"

namespace {

// Makes the new directory entry of a file created at exit durable. Always
// the event directory, whatever the file's own path; a failure is silent.
void sync_event_directory() noexcept {
    char dir[PATH_MAX];
    if (!fn::paths::join(dir, sizeof dir, fn::paths::event_run_dir)) return;
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fn::store_ignored(fsync(fd));
    close(fd);
}

void store_sequence_number(const formatname_context *ctx) noexcept {
    const char *path = ctx->seq_file_path;
    // Both forms are written with a line end behind the number; the keyed
    // form ends at the number, so its file is one character shorter.
    char text[24];
    int printed = ctx->keyed_seq_file ? std::snprintf(text, sizeof text, "NUMBER=%u\n", ctx->sequence_number)
                                      : std::snprintf(text, sizeof text, "%u\n", ctx->sequence_number);
    size_t written = static_cast<size_t>(printed);
    size_t length = ctx->keyed_seq_file ? written - 1 : written;

    // The first exit of an event creates its file; a program that starts
    // meanwhile must find the number in it, not a file still empty. A text
    // that cannot be written leaves no empty file behind either.
    switch (fn::create_filled(path, text, length)) {
    case fn::filled_creation::created:
        sync_event_directory();
        return;
    case fn::filled_creation::failed:
        syslog(LOG_WARNING, "failed to write %s: %s\n", path, std::strerror(errno));
        return;
    case fn::filled_creation::not_created:
        break;
    }

    FILE *file = fn::open_locked(path, fn::lock_purpose::writing, false);
    if (file == nullptr) {
        syslog(LOG_WARNING, "failed to open %s for writing: %s\n", path, std::strerror(errno));
        return;
    }
    // The number goes over the old content, and only then is the file cut
    // to its new length. A program killed between the write and the cut
    // leaves the new number, its line end and perhaps the tail of a longer
    // old number: still read as the new number, and never an empty file.
    // A number that did not reach the disk is lost, and the camera's log
    // must say so.
    bool stored = std::fwrite(text, 1, written, file) == written && std::fflush(file) == 0;
    int error = errno;
    if (stored) {
        // A device has nothing to cut; the new number reads right either way.
        fn::store_ignored(ftruncate(fileno(file), static_cast<off_t>(length)));
        stored = fsync(fileno(file)) == 0;
        error = errno;
    }
    sync_event_directory();
    if (!stored) syslog(LOG_WARNING, "failed to write %s: %s\n", path, std::strerror(error));
    fn::close_locked(file);
}

}  // namespace

extern "C" {

uint32_t formatname_get_sequence_number(const formatname_context *ctx) noexcept {
    return ctx != nullptr ? ctx->sequence_number : 0;
}

void formatname_set_sequence_number(formatname_context *ctx, uint32_t number) noexcept {
    if (ctx == nullptr) return;
    ctx->sequence_number = ctx->max_sequence_number != 0 && number > ctx->max_sequence_number ? 1 : number;
}

void formatname_set_max_sequence_number(formatname_context *ctx, uint32_t max) noexcept {
    if (ctx == nullptr) return;
    ctx->max_sequence_number = max;
}

void formatname_nextstring(formatname_context *ctx) noexcept {
    if (ctx == nullptr) return;
    uint32_t next = ctx->sequence_number + 1;
    if (ctx->max_sequence_number != 0 && next > ctx->max_sequence_number) next = 1;
    ctx->sequence_number = next;
}

void formatname_exit(formatname_context *ctx) noexcept {
    if (ctx == nullptr) {
        syslog(LOG_WARNING, "formatname_exit used with NULL argument");
        return;
    }
    if (ctx->seq_file_path != nullptr) store_sequence_number(ctx);
    formatname_free(ctx);
}

}  // extern "C"
