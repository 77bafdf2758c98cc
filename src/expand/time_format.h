// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The time printer of the final stage, for every raw text: strftime's
// rules, with the codes whose text the engine knows printed directly.
#pragma once

#include <cstddef>
#include <ctime>

namespace fn {

// Formats the raw text (n characters, in a buffer with room for one more)
// into dst of size bytes exactly as strftime(dst, size, raw, &local) does,
// and returns what strftime returns: the length, or 0 when the text does
// not fit into size bytes or comes out empty.
//
// strftime copies plain text one byte at a time and interprets every code
// through the locale, at a cost far above a memcpy and a table look-up. So
// plain text is copied here, and a code that has the same text in every
// locale (the numbers, "%D", "%F", "%T", "%R", "%n", "%t", "%%"), or any
// code of the names and forms of the C/POSIX locale while LC_TIME is that
// locale, is printed here; any other code of one letter goes through
// strftime on its own. A flag, a width, an E or O form, or a code that
// comes out empty sends the whole text through strftime. The cost is
// linear in the text, whatever its count of codes.
//
// With quick, the raw text's only '%' are the file-name codes the walk
// noted at quick's positions ("%Y", "%y", "%m", "%d", "%H", "%M", "%S",
// which print fixed-width digits in every locale), and those are printed
// without a search for them.
struct quick_codes {
    const size_t *at;
    const char *code;
    size_t count;
};
size_t format_time(char *dst, size_t size, char *raw, size_t n, const struct tm &local,
                   const quick_codes *quick = nullptr) noexcept;

}  // namespace fn
