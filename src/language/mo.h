// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// A message catalogue in the binary form msgfmt writes (".mo"), read from
// bytes that the caller keeps. Every offset and length is checked once,
// when the catalogue is opened, so a lookup never reads outside the bytes
// whatever file was installed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fn::language {

struct mo_catalogue {
    const unsigned char *bytes = nullptr;
    size_t size = 0;
    uint32_t count = 0;
    uint32_t originals = 0;     // offset of the table of (length, offset) of the originals
    uint32_t translations = 0;  // the same for their translations
    bool swapped = false;       // written on a machine of the other byte order
};

// Checks `size` bytes as a catalogue: the magic number in either byte
// order, revision 0 or 1, tables and strings inside the bytes, each string
// followed by its NUL, the originals sorted as msgfmt sorts them (bytewise).
// False, leaving *out alone, for anything else.
bool mo_open(const unsigned char *bytes, size_t size, mo_catalogue *out) noexcept;

// The translation of `key` (a message, or its context, '\4' and the
// message), or null where the catalogue has none or an empty one. The
// text lives in the catalogue's bytes.
const char *mo_find(const mo_catalogue &c, const char *key) noexcept;

}  // namespace fn::language
