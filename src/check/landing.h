// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Whether the name a template gives lands where it is meant to: its size
// against the host's buffer and the file system's limits, and what each
// code can give against a file system profile. Read from the rows, not from
// a list of its own.
#pragma once

#include <cstddef>

#include "formatname.h"

namespace fn {

// A finding in bytes of the template.
struct landing_finding {
    int kind;
    size_t position;
    size_t length;
    const formatname_description *description;
};

// Receives each finding; false stops (no memory).
using landing_sink = bool (*)(void *arg, const landing_finding &f) noexcept;

struct landing_request {
    const char *tmpl;
    size_t length;
    const formatname_element *elements;  // the template's, in order
    size_t element_count;
    const char *keep;
    size_t destination_size;
    int profile;
};

// A part may hold this many bytes on every Linux file system, and this
// many UTF-16 units on the portable ones; a whole name this many bytes.
inline constexpr size_t longest_part = 255;
inline constexpr size_t longest_name = 4096;

// The findings of the template alone, in template order. With measure_text
// the sizes are measured on the template's own text (a name is at least
// that long); without, the caller measures a preview.
bool find_landing(const landing_request &r, bool measure_text, landing_sink sink, void *arg) noexcept;

// The findings of a preview made in r.destination_size bytes: where the
// expansion stops fitting, a part or the whole too long. Each covers the
// element whose output made it so, found by expanding the template up to
// each element (the expansion's output only grows along the template).
bool find_preview_landing(const landing_request &r, formatname_context *ctx, const formatname_instant *when,
                          const char *preview, size_t preview_length, bool complete, landing_sink sink,
                          void *arg) noexcept;

}  // namespace fn
