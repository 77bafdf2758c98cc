// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// What the template checker shows of its walk, for the test that holds it
// against the engine's, and how it reads a '%' code, for the explain call.
#pragma once

#include <cstddef>

namespace fn {

using element_callback = void (*)(void *arg, size_t offset, size_t consumed) noexcept;

// Walks tmpl as formatname_check() does and calls each(arg, offset,
// consumed) for every '#' and '%' element, with the characters the engine
// takes for it.
void walk_checked_elements(const char *tmpl, const char *keep, element_callback each, void *arg) noexcept;

// A '%' code as strftime reads it, with glibc's flags, width and E/O forms.
struct time_code {
    enum form_kind { whole, unfinished, unknown } form;
    // whole: the bytes of the code from its '%'; unfinished: the bytes up
    // to the template's end; unknown: the bytes up to and with the
    // conversion that strftime does not know.
    size_t length;
    size_t flags;       // bytes of flags, width and E/O after the '%'
    char alternative;   // '\0', 'E' or 'O'
    char conversion;    // the letter, '\0' when unfinished
};

// Reads the code at `at`, a '%' of a template. The engine takes the '%'
// and one character; what strftime reads beyond them holds no '#' or '%'.
time_code read_time_code(const char *at) noexcept;

}  // namespace fn
