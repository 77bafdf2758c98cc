// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#U": the status of a fan.
#pragma once

#include "expand/row.h"

namespace fn::fan {

element read_fan_status(const char *at) noexcept;
step fan_status(expansion &, const char *) noexcept;
// The first fan ("#U1") reports a status.
bool fan_status_exists() noexcept;

inline constexpr modifier_row rows[] = {
    {.description = {"#U", "status of fan N", "N: the fan, from 1", "#U1_#s"},
     .part = section::fan,
     .marked = true,
     .offered = fan_status_exists,
     .read = read_fan_status,
     .expand = fan_status},
};

}  // namespace fn::fan
