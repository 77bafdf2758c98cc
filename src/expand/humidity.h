// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#Q": the relative humidity inside the housing, in percent.
#pragma once

#include "expand/row.h"

namespace fn::humidity {

element read_humidity(const char *at) noexcept;
step humidity(expansion &, const char *) noexcept;
// The camera reports a humidity.
bool humidity_exists() noexcept;

inline constexpr modifier_row rows[] = {
    {.description = {"#Q", "relative humidity, percent", "", "#Q_#s"},
     .part = section::humidity,
     .published = false,
     .offered = humidity_exists,
     .read = read_humidity,
     .expand = humidity},
};

}  // namespace fn::humidity
