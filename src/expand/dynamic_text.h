// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Dynamic overlay texts, expanded in place, and MQTT topics.
#pragma once

#include "expand/row.h"

namespace fn::dynamic_text {

// Fetches texts through the status cache queries during the expansion and appends them; a "#D"
// text first goes through the engine itself, an MQTT text does not.
element read_dynamic_text(const char *at) noexcept;
element read_mqtt(const char *at) noexcept;
// Index 0 means the video source's own text, so "#D0" gives the same as "#D"; "#D123" takes index
// 12 and leaves the 3.
step dynamic_text(expansion &, const char *) noexcept;
step mqtt(expansion &, const char *) noexcept;

// mqtt() reads nothing from the context, so only "#D" asks for one.
inline constexpr modifier_row rows[] = {
    {.description = {"#XM", "payload (#XMP) or data text (#XMD) of MQTT topic N", "P or D, then N: the topic",
                     "#XMP1_#s"},
     .part = section::mqtt,
     .read = read_mqtt,
     .expand = mqtt,
     .can_hold = any_text,
     .from_outside = true},
    {.description = {"#D", "the video source's dynamic text, itself expanded",
                     "N, optional: dynamic text number N instead, 1 or 2 digits", "#D_#s"},
     .part = section::dynamic_text,
     .read = read_dynamic_text,
     .expand = dynamic_text,
     .needs_context = true,
     .can_hold = any_text,
     .from_outside = true},
};

}  // namespace fn::dynamic_text
