// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Every row of every code the library knows, joined from the lists of the
// engine and the families. The engine's dispatch and the catalogue are
// built from this one list; a new family adds its list here.
#pragma once

#include "expand/context_fields.h"
#include "expand/day_night.h"
#include "expand/dynamic_text.h"
#include "expand/event_description.h"
#include "expand/fan.h"
#include "expand/network.h"
#include "expand/own_codes.h"
#include "expand/ptz.h"
#include "expand/row.h"
#include "expand/sensors.h"
#include "expand/temperature.h"
#include "expand/time_codes.h"

namespace fn {

inline constexpr auto all_rows =
    join_rows(own_codes::rows, time_codes::rows, context_fields::rows, event_description::rows, network::rows,
              ptz::rows, fan::rows, temperature::rows, day_night::rows, dynamic_text::rows, sensors::rows,
              own_codes::unexpanded);

// A code names one row, and rows of one letter agree on the context and on
// whether they tell files apart: both are looked up by the letter. That
// they share their reader and handler is a test's business: function
// addresses are no constants under the sanitizers' null checks.
constexpr bool rows_agree() noexcept {
    for (size_t i = 0; i < all_rows.size(); ++i) {
        const modifier_row &a = all_rows[i];
        if (a.code().size() < 2 || (a.code()[0] != '#' && a.code()[0] != '%')) return false;
        for (size_t j = i + 1; j < all_rows.size(); ++j) {
            const modifier_row &b = all_rows[j];
            if (a.code() == b.code()) return false;
            if (a.letter() != 0 && a.letter() == b.letter() &&
                (a.needs_context != b.needs_context || a.distinguishes_files != b.distinguishes_files))
                return false;
        }
    }
    return true;
}
static_assert(rows_agree());

// The '%' codes ("%v") and the letters of the '#' modifiers ("#s") that
// give two files of one second different names.
struct distinguishing_codes {
    std::array<bool, 256> time_code{};
    std::array<bool, 256> modifier{};
};
inline constexpr distinguishing_codes distinguishing = [] {
    distinguishing_codes t{};
    for (const modifier_row &r : all_rows) {
        if (!r.distinguishes_files) continue;
        const auto c = static_cast<unsigned char>(r.code()[1]);
        if (r.code()[0] == '%') t.time_code[c] = true;
        if (r.letter() != 0) t.modifier[c] = true;
    }
    return t;
}();

// The index in all_rows of `code`; all_rows.size() for none.
constexpr size_t row_of(std::string_view code) noexcept {
    for (size_t i = 0; i < all_rows.size(); ++i)
        if (all_rows[i].code() == code) return i;
    return all_rows.size();
}

}  // namespace fn
