// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// What the creation of a context and the sequence operations share.
#pragma once

#include <cstdio>

#include "context/locked_file.h"
#include "formatname.h"

namespace fn {

// Drops what the claims of a context left; called when it is released.
void forget_claims(const formatname_context *ctx) noexcept;

// The log line that tells why a path that is not a regular file was left
// alone.
void log_refused(const char *path, file_kind kind) noexcept;

}  // namespace fn
