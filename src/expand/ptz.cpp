// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#x", "#y", "#Z", "#z": where the PTZ head of the event's video source
// points; "#p", "#P": the preset it stands at. Each consumes the '#' and its
// letter and nothing more.
//
// A template often names several values of one group ("#x_#y_#Z"), so a
// group read successfully is kept in the call's expansion_state and not
// asked again during that call. A failed read is not remembered: the next
// modifier of the group asks again.
#include <cstring>

#include "expand/ptz.h"
#include "numbers.h"
#include "expand/state.h"
#include "sources/statuscache_query.h"

namespace fn::ptz {

namespace {

// Numbers are printed into 16 bytes: at most 15 characters.
constexpr size_t number_cap = 16;

const ptz_preset_record *preset(expansion &x) noexcept {
    expansion_state &s = x.state();
    if (!s.preset_cached) s.preset_cached = query_ptz_preset(x.ctx()->video_source, s.preset_cache);
    return s.preset_cached ? &s.preset_cache : nullptr;
}

const ptz_position_record *position(expansion &x) noexcept {
    expansion_state &s = x.state();
    if (!s.position_cached) s.position_cached = query_ptz_position(x.ctx()->video_source, s.position_cache);
    return s.position_cached ? &s.position_cache : nullptr;
}

}  // namespace

element read_ptz(const char *) noexcept { return {2, shape::whole}; }

step preset_number(expansion &x, const char *) noexcept {
    const ptz_preset_record *r = preset(x);
    if (r == nullptr || r->preset_nbr < 0) return {2, true};
    return {2, x.append_printed(number_cap, [r](char *text) { return print_integer(text, r->preset_nbr); })};
}

step preset_name(expansion &x, const char *) noexcept {
    const ptz_preset_record *r = preset(x);
    if (r == nullptr) return {2, true};
    // A name that fills its 96 bytes without an end is taken as 96
    // characters, never read beyond the record.
    return put(x, r->preset_name, strnlen(r->preset_name, sizeof r->preset_name), 2);
}

step pan(expansion &x, const char *) noexcept {
    const ptz_position_record *r = position(x);
    if (r == nullptr) return {2, true};
    return {2, x.append_printed(number_cap, [r](char *text) { return print_float<2>(text, r->pan_deg, true); })};
}

step tilt(expansion &x, const char *) noexcept {
    const ptz_position_record *r = position(x);
    if (r == nullptr) return {2, true};
    return {2, x.append_printed(number_cap, [r](char *text) { return print_float<2>(text, r->tilt_deg, true); })};
}

step zoom_magnification(expansion &x, const char *) noexcept {
    const ptz_position_record *r = position(x);
    if (r == nullptr) return {2, true};
    return {2, x.append_printed(number_cap, [r](char *text) { return print_float<1>(text, r->zoom_mag, false); })};
}

step zoom_position(expansion &x, const char *) noexcept {
    const ptz_position_record *r = position(x);
    if (r == nullptr) return {2, true};
    return {2, x.append_printed(number_cap, [r](char *text) { return print_integer(text, r->zoom_terno); })};
}

}  // namespace fn::ptz
