// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "language/descriptions.h"

#include <cstdlib>

#include "expand/families.h"

namespace fn::language {

namespace {

// Turns an English description record into its counterpart in a catalogue's language by position:
// the record's address gives an index over two English tables laid end to end, and the same index
// picks the entry in a translated table. That table is built on first request and hangs on the
// catalogue.
constexpr size_t row_count = all_rows.size();
constexpr size_t record_count = row_count + std::size(time_codes::other_forms);

const formatname_description &english_record(size_t i) noexcept {
    return i < row_count ? all_rows[i].description : time_codes::other_forms[i - row_count];
}

// Compares addresses, not contents, so a copy of a record is unknown and gives record_count.
size_t index_of(const formatname_description *d) noexcept {
    for (size_t i = 0; i < record_count; ++i)
        if (&english_record(i) == d) return i;
    return record_count;
}

// Every record in c's language, made at its first use and kept with the
// catalogue.
const formatname_description *records_of(const catalogue *c) noexcept {
    if (void *made = extra(c)) return static_cast<const formatname_description *>(made);
    auto *all = static_cast<formatname_description *>(std::malloc(record_count * sizeof(formatname_description)));
    if (all == nullptr) return nullptr;
    for (size_t i = 0; i < record_count; ++i) {
        const formatname_description &d = english_record(i);
        // The strings point into the catalogue or the English records, so freeing the array alone
        // is enough.
        all[i] = {d.code, text(c, d.meaning), text(c, d.argument), d.example};
    }
    // Two threads may make them at once: one table is kept.
    void *kept = set_extra(c, all);
    // The thread that lost the race frees its own table, which nobody else has seen.
    if (kept != all) std::free(all);
    return static_cast<const formatname_description *>(kept);
}

}  // namespace

const formatname_description *translated(const catalogue *c, const formatname_description *english) noexcept {
    if (c == nullptr || english == nullptr) return english;
    const size_t i = index_of(english);
    if (i == record_count) return english;
    const formatname_description *all = records_of(c);
    return all != nullptr ? &all[i] : english;
}

const char *section_text(const catalogue *c, section s) noexcept { return text(c, "section", section_name(s)); }

}  // namespace fn::language
