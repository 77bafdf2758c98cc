// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The sequence number of a context, its claims from the event's file, and
// its persistence at the end of the event's work.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include "log.h"
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "context/locked_file.h"
#include "context/number_file.h"
#include "context/sequence.h"
#include "formatname.h"
#include "ignored.h"
#include "sources/paths.h"

namespace {

// With a maximum the numbers run 1, 2, ..., max, 1; the 32-bit wrap is
// followed by 1 as well, since 0 is not a number of that cycle.
uint32_t advance(uint32_t number, uint32_t max) noexcept {
    uint32_t next = number + 1;
    if (max != 0 && (next > max || next == 0)) next = 1;
    return next;
}

// ---- Contexts that have claimed ---------------------------------------------
//
// What a claim left, kept beside the public record (whose layout hosts
// rely on) until the context is released.

struct claim_record {
    const formatname_context *ctx;
    uint32_t claimed;  // the number the claim handed out
    uint32_t stored;   // what it left in the file: the next one
    claim_record *next;
};

pthread_mutex_t claims_lock = PTHREAD_MUTEX_INITIALIZER;
claim_record *claims = nullptr;
std::atomic<int> claim_count{0};
pthread_once_t claims_fork_handlers = PTHREAD_ONCE_INIT;

// A child of fork() must find the list free, whatever thread was in it: the
// list is taken across the fork, so that the child's copy is whole.
void claims_before_fork() noexcept { pthread_mutex_lock(&claims_lock); }
void claims_after_fork() noexcept { pthread_mutex_unlock(&claims_lock); }

void lock_claims() noexcept {
    pthread_once(&claims_fork_handlers,
                 [] { pthread_atfork(claims_before_fork, claims_after_fork, claims_after_fork); });
    pthread_mutex_lock(&claims_lock);
}

bool find_claim(const formatname_context *ctx, claim_record &out) noexcept {
    if (claim_count.load(std::memory_order_acquire) == 0) return false;
    bool found = false;
    lock_claims();
    for (claim_record *r = claims; r != nullptr; r = r->next) {
        if (r->ctx == ctx) {
            out = *r;
            found = true;
            break;
        }
    }
    pthread_mutex_unlock(&claims_lock);
    return found;
}

bool remember_claim(const formatname_context *ctx, uint32_t claimed, uint32_t stored) noexcept {
    lock_claims();
    claim_record *r = claims;
    while (r != nullptr && r->ctx != ctx) r = r->next;
    if (r == nullptr) {
        r = static_cast<claim_record *>(std::malloc(sizeof *r));
        if (r != nullptr) {
            r->ctx = ctx;
            r->next = claims;
            claims = r;
            claim_count.fetch_add(1, std::memory_order_release);
        }
    }
    if (r != nullptr) {
        r->claimed = claimed;
        r->stored = stored;
    }
    pthread_mutex_unlock(&claims_lock);
    return r != nullptr;
}

// Makes the new directory entry of a file created at exit durable. Always
// the event directory, whatever the file's own path; a failure is silent.
void sync_event_directory() noexcept {
    char dir[PATH_MAX];
    if (!fn::paths::join(dir, sizeof dir, fn::paths::event_run_dir)) return;
    fn::owned_fd fd(fn::open_file(dir, O_RDONLY | O_DIRECTORY));
    if (fd.valid()) fn::store_ignored(fsync(fd.get()));
}

// The number in the file's form. Both forms are printed with a line end
// behind the number; the keyed form ends at the number, so its file is one
// character shorter.
struct file_text {
    char text[24];
    size_t written;
    size_t length;

    file_text(bool keyed, uint32_t number) noexcept {
        int printed = keyed ? std::snprintf(text, sizeof text, "NUMBER=%u\n", number)
                            : std::snprintf(text, sizeof text, "%u\n", number);
        written = static_cast<size_t>(printed);
        length = keyed ? written - 1 : written;
    }
};

void open_failed(const char *path, fn::file_kind kind) noexcept {
    fn::log_message(LOG_WARNING, "failed to open %s for writing: %s\n", path, std::strerror(errno));
    if (fn::refused(kind)) fn::log_refused(path, kind);
}

void write_failed(const char *path, int error) noexcept {
    fn::log_message(LOG_WARNING, "failed to write %s: %s\n", path, std::strerror(error));
}

fn::number_form form_of(bool keyed) noexcept { return keyed ? fn::number_form::keyed : fn::number_form::older; }

// The keyed file is the event's own; the older one is any file the host
// names, changed only while it holds a number or nothing.
const char *advice_for(bool keyed) noexcept { return keyed ? "remove it to start again at 1" : "left alone"; }

// Writes the number of the context into a stream held under the lock.
bool write_locked(FILE *stream, const char *path, bool keyed, uint32_t number) noexcept {
    file_text t(keyed, number);
    bool stored = fn::overwrite(stream, t.text, t.written, t.length);
    int error = errno;
    sync_event_directory();
    if (!stored) write_failed(path, error);
    return stored;
}

// Makes the absent file appear holding t, synced with its directory; a
// text that could not be written is logged. not_created: the file exists
// (or cannot be made this way) and is written under the lock instead.
fn::filled_creation create_holding(const char *path, const file_text &t) noexcept {
    const fn::filled_creation made = fn::create_filled(path, t.text, t.length);
    if (made == fn::filled_creation::created)
        sync_event_directory();
    else if (made == fn::filled_creation::failed)
        write_failed(path, errno);
    return made;
}

// Stores `number` into the absent file or, under the lock, over what it
// holds. With only_over set, a file that holds a number other than
// *only_over is left as it is (true: the number there is newer).
bool store_number(const char *path, bool keyed, uint32_t number, const uint32_t *only_over) noexcept {
    // The first exit of an event creates its file; a program that starts
    // meanwhile must find the number in it, not a file still empty. A text
    // that cannot be written leaves no empty file behind either.
    switch (create_holding(path, file_text(keyed, number))) {
    case fn::filled_creation::created: return true;
    case fn::filled_creation::failed: return false;
    case fn::filled_creation::not_created: break;
    }

    fn::file_kind kind;
    fn::locked_stream file(path, fn::lock_purpose::writing, false, &kind);
    if (!file) {
        open_failed(path, kind);
        return false;
    }
    const fn::number_file there = fn::read_number_file(file.get(), form_of(keyed));
    if (!keyed && there.state != fn::number_file::read && there.state != fn::number_file::empty) {
        fn::log_no_number(path, there, fn::number_form::older, advice_for(false));
        return false;
    }
    if (only_over != nullptr && there.state == fn::number_file::read && there.value != *only_over) return true;
    // The number goes over the old content, and only then is the file cut
    // to its new length. A number that did not reach the disk is lost, and
    // the camera's log must say so.
    return write_locked(file.get(), path, keyed, number);
}

bool store_sequence_number(const formatname_context *ctx) noexcept {
    claim_record claim;
    if (!find_claim(ctx, claim))
        return store_number(ctx->seq_file_path, ctx->keyed_seq_file, ctx->sequence_number, nullptr);
    // The claims have stored every number handed out. A number the host
    // set or advanced since is stored only over what the last claim left:
    // anything else there came later from another claimer.
    if (ctx->sequence_number == claim.claimed) return true;
    return store_number(ctx->seq_file_path, ctx->keyed_seq_file, ctx->sequence_number, &claim.stored);
}

// The number a claim takes when no file tells: the context's own, unless a
// claim of this context has handed it out already.
uint32_t unclaimed_number(const formatname_context *ctx, const claim_record *last) noexcept {
    if (last != nullptr && ctx->sequence_number == last->claimed)
        return advance(ctx->sequence_number, ctx->max_sequence_number);
    return ctx->sequence_number;
}

bool claim_from_file(const formatname_context *ctx, uint32_t candidate, uint32_t &claimed) noexcept {
    const char *path = ctx->seq_file_path;
    const bool keyed = ctx->keyed_seq_file;
    const uint32_t max = ctx->max_sequence_number;

    switch (create_holding(path, file_text(keyed, advance(candidate, max)))) {
    case fn::filled_creation::created: claimed = candidate; return true;
    case fn::filled_creation::failed: return false;
    case fn::filled_creation::not_created: break;
    }

    fn::file_kind kind;
    fn::locked_stream file(path, fn::lock_purpose::writing, false, &kind);
    if (!file) {
        open_failed(path, kind);
        return false;
    }
    // An empty file is one being created: it holds the candidate.
    const fn::number_file there = fn::read_number_file(file.get(), form_of(keyed));
    if (there.state != fn::number_file::read && there.state != fn::number_file::empty) {
        fn::log_message(LOG_WARNING, "failed to claim a sequence number from %s", path);
        fn::log_no_number(path, there, form_of(keyed), advice_for(keyed));
        return false;
    }
    const uint32_t number = there.state == fn::number_file::read ? there.value : candidate;
    if (!write_locked(file.get(), path, keyed, advance(number, max))) return false;
    claimed = number;
    return true;
}

}  // namespace

namespace fn {

void log_refused(const char *path, file_kind kind) noexcept {
    fn::log_message(LOG_WARNING, "%s is %s, not a regular file: left alone", path, kind_name(kind));
}

void forget_claims(const formatname_context *ctx) noexcept {
    if (claim_count.load(std::memory_order_acquire) == 0) return;
    lock_claims();
    for (claim_record **r = &claims; *r != nullptr; r = &(*r)->next) {
        if ((*r)->ctx == ctx) {
            claim_record *gone = *r;
            *r = gone->next;
            std::free(gone);
            claim_count.fetch_sub(1, std::memory_order_release);
            break;
        }
    }
    pthread_mutex_unlock(&claims_lock);
}

}  // namespace fn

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
    ctx->sequence_number = advance(ctx->sequence_number, ctx->max_sequence_number);
}

bool formatname_claim_sequence_number(formatname_context *ctx, uint32_t *claimed) noexcept {
    if (ctx == nullptr) return false;
    claim_record last;
    bool claimed_before = find_claim(ctx, last);
    uint32_t number = unclaimed_number(ctx, claimed_before ? &last : nullptr);
    if (ctx->seq_file_path != nullptr && !claim_from_file(ctx, number, number)) return false;
    // Without the record a later exit could store an older number.
    if (!remember_claim(ctx, number, advance(number, ctx->max_sequence_number))) return false;
    ctx->sequence_number = number;
    if (claimed != nullptr) *claimed = number;
    return true;
}

bool formatname_exit_checked(formatname_context *ctx) noexcept {
    if (ctx == nullptr) {
        fn::log_message(LOG_WARNING, "formatname_exit used with NULL argument");
        return false;
    }
    bool stored = ctx->seq_file_path == nullptr || store_sequence_number(ctx);
    formatname_free(ctx);
    return stored;
}

void formatname_exit(formatname_context *ctx) noexcept { formatname_exit_checked(ctx); }

}  // extern "C"
