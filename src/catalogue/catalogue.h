// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// What the catalogue's descriptions offer to the explain call.
#pragma once

#include <cstddef>

#include "formatname.h"

namespace fn {

// The description of the longest code of at most `limit` bytes that text
// begins with, or null.
const formatname_description *longest_description(const char *text, size_t limit) noexcept;

}  // namespace fn
