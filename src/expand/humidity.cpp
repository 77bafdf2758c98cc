// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#Q": the relative humidity of "HUMIDITY"/"PERCENT", whole percent. The
// group is this family's alone, so its query is here.
#include "expand/humidity.h"
#include "numbers.h"
#include "sources/statuscache_query.h"

namespace fn::humidity {

namespace {

constexpr size_t percent_cap = 4;

bool query_humidity(uint32_t &percent) noexcept {
    sc_item items[] = {request("PERCENT", sizeof percent, &percent)};
    return query_group("HUMIDITY", items);
}

}  // namespace

element read_humidity(const char *) noexcept { return {2, shape::whole}; }

[[gnu::flatten]] step humidity(expansion &x, const char *at) noexcept {
    const element e = read_humidity(at);
    uint32_t percent = 0;
    if (!query_humidity(percent)) return {e.consumed, true};
    return {e.consumed, x.append_printed(percent_cap, [percent](char *text) { return print_integer(text, percent); })};
}

bool humidity_exists() noexcept {
    uint32_t percent = 0;
    return query_humidity(percent);
}

}  // namespace fn::humidity
