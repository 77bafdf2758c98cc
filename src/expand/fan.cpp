// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#U": a fan's status.
//
// How many template characters each consumes depends on what follows it,
// and what it does not consume is copied as plain text, so the counts below
// are part of what a template means ("#U012" leaves its "2"). None of them
// reaches past the template's end.
#include <cstring>

#include "expand/fan.h"
#include "numbers.h"
#include "sources/statuscache_query.h"

namespace fn::fan {

// "#U": the fan number as scanf's "U%u" reads it.
element read_fan_status(const char *at) noexcept {
    if (at[2] == '\0') return {2, shape::unfinished};
    // The usual form, one digit from 1: "#U1".
    if (at[2] >= '1' && at[2] <= '9' && !is_decimal_digit(at[3])) return {3, shape::whole, '\0', static_cast<uint32_t>(at[2] - '0')};
    unsigned n = 0;
    if (!scan_unsigned(at + 2, n) || n == 0) return {3, shape::gives_nothing};
    return {within(at, 2 + decimal_digits(n)), shape::whole, '\0', n};
}

// The handlers read their element with the reader above, inlined into them
// (flatten): a call per modifier for a few comparisons costs more than
// they do.
[[gnu::flatten]] step fan_status(expansion &x, const char *at) noexcept {
    const element e = read_fan_status(at);
    if (e.form != shape::whole) return {e.consumed, true};
    char status[fan_status_size];
    query_fan_status(e.number - 1, status);
    return put(x, status, strnlen(status, sizeof status), e.consumed);
}

bool fan_status_exists() noexcept {
    char status[fan_status_size];
    query_fan_status(0, status);
    return status[0] != '\0';
}

}  // namespace fn::fan
