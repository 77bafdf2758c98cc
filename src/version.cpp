// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The library's version, for programs that want to know which one they
// loaded rather than which header they were built with.
#include "formatname.h"

namespace {

#define FORMATNAME_TEXT(x) #x
#define FORMATNAME_NUMBER_TEXT(x) FORMATNAME_TEXT(x)

constexpr char from_numbers[] = FORMATNAME_NUMBER_TEXT(FORMATNAME_VERSION_MAJOR) "." FORMATNAME_NUMBER_TEXT(
    FORMATNAME_VERSION_MINOR) "." FORMATNAME_NUMBER_TEXT(FORMATNAME_VERSION_PATCH);

constexpr bool same_text(const char *a, const char *b) {
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

static_assert(same_text(FORMATNAME_VERSION, from_numbers),
              "FORMATNAME_VERSION and the three version numbers of the header differ");

}  // namespace

extern "C" const char *formatname_version(void) noexcept { return FORMATNAME_VERSION; }
