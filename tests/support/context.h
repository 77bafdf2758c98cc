// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The one owner of the contexts that tests make: released with
// formatname_free(), which frees every text the record holds, as it does
// for the library's own contexts.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "formatname.h"

namespace fnt {

struct context_release {
    void operator()(formatname_context *ctx) const noexcept { formatname_free(ctx); }
};
using context_ptr = std::unique_ptr<formatname_context, context_release>;

// A record made by hand, without sequence files: every field zero except
// the sequence number, 1, and the event name, an exact-size heap copy (so a
// read past its end shows under the sanitizers) or null. Texts stored
// into it later must be malloc()ed: the record owns them.
inline context_ptr bare_context(const char *event_name = nullptr, uint32_t video_source = 0) {
    auto *ctx = static_cast<formatname_context *>(std::calloc(1, sizeof(formatname_context)));
    if (ctx == nullptr) std::abort();
    ctx->event_name = event_name ? strdup(event_name) : nullptr;
    ctx->sequence_number = 1;
    ctx->video_source = video_source;
    return context_ptr(ctx);
}

// Replaces a text of the record with a heap copy of text (or null).
inline void set_text(char *&field, const char *text) {
    std::free(field);
    field = text ? strdup(text) : nullptr;
}

}  // namespace fnt
