// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The engine's internal interface: how it reads an element, for the
// template checker, and its entry points with the event time in 64 bits.
// The families' rows, which the dispatch is built from, are in
// expand/families.h.
#pragma once

#include "expand/output.h"

namespace fn {

// The element that starts at `at`, a '#' or a '%' of a template, as the
// engine reads it with the keep list `keep` (or null): how many characters
// it takes and in which form. For a sensor value (letters a, g, G, h) the
// count is that of a value the camera supplies; without one the engine
// takes only the '#' and the letter.
element read_element(const char *at, const char *keep) noexcept;

// The event time in 64 bits, whatever width time_t has in this build: the
// time of a file name, or of a caller's struct timeval of either width.
struct event_time {
    int64_t seconds;
    int64_t microseconds;
};

// formatstring_full() with the time as this build's struct timeval (null
// for none), for nested expansions; time_out_of_range as in expansion.
// zone_read: null for a call of its own, which reads the time zone when
// it first needs local time; a nested call gets its caller's flag, so the
// zone is read once in all.
int expand_timeval(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                   const struct timeval *when, const char *keep, bool time_out_of_range,
                   bool *zone_read) noexcept;

// formatstring_full() with a 64-bit time (null for none). A time that this
// build's time_t cannot hold is never cut: a negative one counts as
// negative, a later one as a failed local time conversion.
int expand_at(char *dst, size_t size, const char *tmpl, formatname_context *ctx, const event_time *when,
              const char *keep) noexcept;

#if defined(FORMATNAME_OBSERVE_STEPS)
// Built into the engine of one test only: called with the template, the
// offset and the consumption of each '%' and '#' element the walk takes.
extern void (*step_observer)(const char *tmpl, size_t offset, size_t consumed) noexcept;
#endif

}  // namespace fn
