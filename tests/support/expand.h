// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Expanding a template the way the tests want it: a copy of the template
// that ends exactly at its NUL and a destination of exactly `size` bytes, so
// AddressSanitizer sees any read past the template or write past dst.
#pragma once

#include <sys/time.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formatname.h"

namespace fnt {

struct expanded {
    int result;
    std::string text;
};

inline expanded expand(const std::string &tmpl, formatname_context *ctx, size_t size = 4096,
                       const struct timeval *when = nullptr, const char *keep = nullptr) {
    std::unique_ptr<char[]> t(new char[tmpl.size() + 1]);
    std::memcpy(t.get(), tmpl.c_str(), tmpl.size() + 1);
    std::vector<char> dst(size, '\x7f');
    int n = formatstring_full(dst.data(), size, t.get(), ctx, when, keep);
    return {n, std::string(dst.data(), strnlen(dst.data(), size))};
}

}  // namespace fnt
