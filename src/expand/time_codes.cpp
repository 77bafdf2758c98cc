// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "expand/time_codes.h"

#include <cstring>

namespace fn::time_codes {

// glibc's conversions, with its E and O forms.
bool known_time_conversion(char alternative, char conversion) noexcept {
    if (conversion == '\0') return false;
    if (alternative == 'E') return std::strchr("cCxXyY", conversion) != nullptr;
    if (alternative == 'O') return std::strchr("bBhdeHIkmMSuUVwWy", conversion) != nullptr;
    return std::strchr("aAbBcCdDeFgGhHIjklmMnpPrRsStTuUVwWxXyYzZ", conversion) != nullptr;
}

}  // namespace fn::time_codes
