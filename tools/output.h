// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Standard output, where the names, findings and lists go: the first
// failure to write it is kept, so that a full disk or a closed pipe is
// reported once and the exit status says so.
#pragma once

#include <cstddef>

namespace tool {

// Writes text and the end character; false once anything written failed.
bool emit(const char *text, char end);

// printf to standard output; false once anything written failed.
bool print(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// The n bytes at s, with each control character written as \xHH: a
// template holding a newline must not start a line of its own.
void print_escaped(const char *s, size_t n);

// The n bytes at s as print_escaped() writes them, in single quotes; a text
// longer than a message shows whole (quoted::shown_whole bytes) as its
// head, an ellipsis and its length, as messages cut it: "'abc...' (120000
// bytes)". print_cut() the same without the quotes.
void print_quoted(const char *s, size_t n);
void print_cut(const char *s, size_t n);

// Marks the output as lost from the start (standard output was closed).
void output_lost(int error);

// Whether writing has failed so far (the rest of the output is skipped).
bool output_failed();

// Flushes standard output; false, after saying why, when anything written
// to it was lost.
bool output_written();

}  // namespace tool
