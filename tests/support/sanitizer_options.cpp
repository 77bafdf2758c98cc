// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Under AddressSanitizer an allocation the allocator cannot serve returns
// null, as malloc does, so tests can drive the library's out-of-memory paths.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }
