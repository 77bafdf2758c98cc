// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The languages of what pages and shell users read. A request names its
// language and gets that language's catalogue, read from
// <locale folder>/<name>/LC_MESSAGES/libformatname.mo once per process and
// kept: no setlocale(), no locale of the C library that must be generated,
// nothing that one thread's request changes for another's. English is the
// texts as written; every lookup falls back to it.
#pragma once

#include <cstddef>

namespace fn::language {

// A loaded catalogue; null stands for English.
struct catalogue;

// The first of `languages` that there is a catalogue for, or null for
// English. `languages` is one name or a list separated by ':' or ','
// (LANGUAGE's form, or an Accept-Language header, whose ";q=" weights are
// ignored: the order counts). A name may be BCP 47 ("de-CH", "zh-Hans-CN")
// or POSIX ("de_CH.UTF-8@euro"); each falls back to less precise names
// ("de_CH" to "de"), and an English name ("en-GB") stops the search there.
// Null or "": the program's environment, as gettext reads it (LANGUAGE,
// unless LC_ALL, LC_MESSAGES or LANG, the first that is set, is "C" or
// "POSIX"; then that variable).
const catalogue *find(const char *languages) noexcept;

// The language of `c` as a BCP 47 tag: "de", "zh-CN"; "en" for null.
// Static.
const char *tag(const catalogue *c) noexcept;

// The translation of `english` (in context `context`, or none) in `c`;
// `english` itself where there is none. The result lives as long as the
// process.
const char *text(const catalogue *c, const char *english) noexcept;
const char *text(const catalogue *c, const char *context, const char *english) noexcept;

// A slot that the catalogue's user fills once (the translated description
// records): null until then. set_extra() stores `value` unless the slot
// is already filled, and returns what the slot then holds.
void *extra(const catalogue *c) noexcept;
void *set_extra(const catalogue *c, void *value) noexcept;

// The folder that holds the catalogues; the install's locale folder in the
// shipped library. Tests point it elsewhere; catalogues read before stay.
void set_folder(const char *folder) noexcept;

// Forgets every catalogue read so far (tests only: nothing may be using
// them).
void forget_all() noexcept;

}  // namespace fn::language

// Marks a text for the translation catalogue without translating it where
// it stands.
#define N_(text) text
