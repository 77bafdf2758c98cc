// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#E": what fired the event, as a sentence.
#pragma once

#include "expand/row.h"

namespace fn::event_description {

element read_description(const char *at) noexcept;
step description(expansion &, const char *) noexcept;

inline constexpr modifier_row rows[] = {
    {{"#E", "what fired the event, as a sentence from /etc/event_desc.list", "", "#E_#s"},
     section::event,
     listing::listed,
     false,
     nullptr,
     read_description,
     description,
     true},
};

}  // namespace fn::event_description
