// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "text.h"

namespace tool {

namespace {

// Found at the first text and kept: the tool runs on one thread and its
// environment does not change.
bool looked = false;
const fn::language::catalogue *texts = nullptr;

}  // namespace

const char *tr(const char *english) {
    if (!looked) {
        texts = fn::language::find(nullptr);
        looked = true;
    }
    return fn::language::text(texts, english);
}

}  // namespace tool
