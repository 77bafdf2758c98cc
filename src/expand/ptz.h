// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Where the PTZ head of the event's video source points, and its preset.
#pragma once

#include "expand/row.h"

namespace fn::ptz {

// Reader shared by all six codes below; each code's own handler does the rendering.
element read_ptz(const char *at) noexcept;
step preset_number(expansion &, const char *) noexcept;
step preset_name(expansion &, const char *) noexcept;
step pan(expansion &, const char *) noexcept;
step tilt(expansion &, const char *) noexcept;
step zoom_position(expansion &, const char *) noexcept;
step zoom_magnification(expansion &, const char *) noexcept;

inline constexpr modifier_row rows[] = {
    {.description = {"#x", "pan, degrees, %+.2f", "", "#x_#s"},
     .part = section::ptz,
     .read = read_ptz,
     .expand = pan,
     .needs_context = true},
    {.description = {"#y", "tilt, degrees, %+.2f", "", "#y_#s"},
     .part = section::ptz,
     .read = read_ptz,
     .expand = tilt,
     .needs_context = true},
    {.description = {"#z", "zoom position", "", "#z_#s"},
     .part = section::ptz,
     .read = read_ptz,
     .expand = zoom_position,
     .needs_context = true},
    {.description = {"#Z", "zoom magnification, %.1f", "", "#Z_#s"},
     .part = section::ptz,
     .read = read_ptz,
     .expand = zoom_magnification,
     .needs_context = true},
    {.description = {"#p", "preset number (nothing when negative)", "", "#p_#s"},
     .part = section::ptz,
     .read = read_ptz,
     .expand = preset_number,
     .needs_context = true},
    {.description = {"#P", "preset name", "", "#P_#s"},
     .part = section::ptz,
     .read = read_ptz,
     .expand = preset_name,
     .needs_context = true,
     .can_hold = any_text,
     .from_outside = true},
};

}  // namespace fn::ptz
