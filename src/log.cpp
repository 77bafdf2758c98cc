// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formatname.h"

namespace fn {

namespace {

// A host's function with its own pointer. A record is never changed or
// freed once published: a message being handed over on another thread may
// still read the record that a new setting has just replaced.
struct log_sink {
    formatname_log_function function;
    void *data;
    log_sink *next;  // every record made, newest first
};

std::atomic<log_sink *> current_sink{nullptr};
std::atomic<log_sink *> all_sinks{nullptr};

// The record of (function, data): an earlier one when the host set the same
// pair before, so that switching between a few functions costs no memory
// after the first time. Null when memory runs out.
log_sink *sink_for(formatname_log_function function, void *data) noexcept {
    for (log_sink *s = all_sinks.load(std::memory_order_acquire); s != nullptr; s = s->next)
        if (s->function == function && s->data == data) return s;
    auto *s = static_cast<log_sink *>(std::malloc(sizeof(log_sink)));
    if (s == nullptr) return nullptr;
    s->function = function;
    s->data = data;
    s->next = all_sinks.load(std::memory_order_relaxed);
    while (!all_sinks.compare_exchange_weak(s->next, s, std::memory_order_release, std::memory_order_relaxed)) {
    }
    return s;
}

// Most messages are a path and a few words; a longer one (a path near
// PATH_MAX, a parser's reason) is formatted once more on the heap.
constexpr size_t message_room = 512;

void hand_over(const log_sink &sink, int priority, const char *fmt, va_list ap) noexcept {
    char text[message_room];
    va_list again;
    va_copy(again, ap);
    const int length = std::vsnprintf(text, sizeof text, fmt, ap);
    if (length < 0) {
        va_end(again);
        return;
    }
    char *whole = nullptr;
    if (static_cast<size_t>(length) >= sizeof text) {
        whole = static_cast<char *>(std::malloc(static_cast<size_t>(length) + 1));
        // Without memory the host gets the message cut, never nothing.
        if (whole != nullptr) std::vsnprintf(whole, static_cast<size_t>(length) + 1, fmt, again);
    }
    va_end(again);
    // A few messages end with a line end, which syslog drops; the host gets
    // every message without one, as the header says.
    char *message = whole != nullptr ? whole : text;
    const size_t stored = whole != nullptr ? static_cast<size_t>(length) : std::strlen(text);
    if (stored > 0 && message[stored - 1] == '\n') message[stored - 1] = '\0';
    sink.function(priority, message, sink.data);
    std::free(whole);
}

}  // namespace

void log_message(int priority, const char *fmt, ...) noexcept {
    va_list ap;
    va_start(ap, fmt);
    const log_sink *sink = current_sink.load(std::memory_order_acquire);
    if (sink != nullptr)
        hand_over(*sink, priority, fmt, ap);
    else
        vsyslog(priority, fmt, ap);
    va_end(ap);
}

}  // namespace fn

extern "C" bool formatname_set_log_function(formatname_log_function function, void *data) noexcept {
    if (function == nullptr) {
        fn::current_sink.store(nullptr, std::memory_order_release);
        return true;
    }
    fn::log_sink *sink = fn::sink_for(function, data);
    if (sink == nullptr) return false;
    fn::current_sink.store(sink, std::memory_order_release);
    return true;
}
