// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#dn": the day/night state of the event's video source.
#include <cstring>

#include "expand/day_night.h"
#include "sources/statuscache_query.h"

namespace fn::day_night {

// "#d" is a modifier only with its "n".
element read_day_night(const char *at) noexcept {
    if (at[2] != 'n') return {2, at[2] == '\0' ? shape::unfinished : shape::gives_nothing};
    return {3, shape::whole, 'n'};
}

// The handler reads its element with the reader above, inlined into it
// (flatten): a call per modifier for a few comparisons costs more than
// they do.
[[gnu::flatten]] step day_night(expansion &x, const char *at) noexcept {
    const element e = read_day_night(at);
    if (e.form != shape::whole) return {e.consumed, true};
    char state[daynight_size];
    query_day_night(static_cast<int32_t>(x.ctx()->video_source), state, sizeof state);
    return put(x, state, strnlen(state, sizeof state), e.consumed);
}

bool day_night_exists() noexcept {
    char state[daynight_size];
    query_day_night(1, state, sizeof state);
    return state[0] != '\0';
}

}  // namespace fn::day_night
