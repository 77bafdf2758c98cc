// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#E": what fired the event, as a sentence.
#pragma once

#include "expand/row.h"

namespace fn::event_description {

element read_description(const char *at) noexcept;
step description(expansion &, const char *) noexcept;

inline constexpr modifier_row rows[] = {
    {.description = {"#E", "what fired the event, as a sentence from /etc/event_desc.list", "", "#E_#s"},
     .part = section::event,
     .read = read_description,
     .expand = description,
     .needs_context = true,
     .can_hold = any_text,
     .from_outside = true},
};

}  // namespace fn::event_description
