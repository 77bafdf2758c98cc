// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Where the PTZ head of the event's video source points, and its preset.
#pragma once

#include "expand/row.h"

namespace fn::ptz {

element read_ptz(const char *at) noexcept;
step preset_number(expansion &, const char *) noexcept;
step preset_name(expansion &, const char *) noexcept;
step pan(expansion &, const char *) noexcept;
step tilt(expansion &, const char *) noexcept;
step zoom_position(expansion &, const char *) noexcept;
step zoom_magnification(expansion &, const char *) noexcept;

constexpr modifier_row head(formatname_description d, handler expand) noexcept {
    return {d, section::ptz, listing::listed, false, nullptr, read_ptz, expand, true};
}

inline constexpr modifier_row rows[] = {
    head({"#x", "pan, degrees, %+.2f", "", "#x_#s"}, pan),
    head({"#y", "tilt, degrees, %+.2f", "", "#y_#s"}, tilt),
    head({"#z", "zoom position", "", "#z_#s"}, zoom_position),
    head({"#Z", "zoom magnification, %.1f", "", "#Z_#s"}, zoom_magnification),
    head({"#p", "preset number (nothing when negative)", "", "#p_#s"}, preset_number),
    head({"#P", "preset name", "", "#P_#s"}, preset_name),
};

}  // namespace fn::ptz
