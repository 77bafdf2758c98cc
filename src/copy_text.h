// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// A heap copy of a text, for texts that a context keeps or a build frees.
#pragma once

#include <cstdlib>
#include <cstring>

namespace fn {

// Null for null and when memory is short; released with free().
inline char *copy_text(const char *text) noexcept {
    if (text == nullptr) return nullptr;
    const size_t n = std::strlen(text);
    char *copy = static_cast<char *>(std::malloc(n + 1));
    if (copy != nullptr) std::memcpy(copy, text, n + 1);
    return copy;
}

}  // namespace fn
