// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The whole offer: every code the engine expands, by section, each with
// whether this camera offers it now (offered_now(), the catalogue's one
// rule) and what a page inserts for it; in a language, the same codes
// with their descriptions and section names translated.
#include <cstring>

#include "catalogue/catalogue.h"
#include "expand/families.h"
#include "formatname.h"
#include "language/descriptions.h"
#include "language/language.h"

namespace {

// Adds one code to the whole offer.
struct offer_list {
    formatname_offer *out;
    size_t capacity;
    // Null: English, the records as they are.
    const fn::language::catalogue *language;
    size_t count = 0;

    void add(const char *code, fn::section part, const formatname_description *d, bool offered) noexcept {
        if (count < capacity && out != nullptr) {
            const char *at = d->example[0] != '\0' ? std::strstr(d->example, code) : nullptr;
            formatname_element e{};
            if (at == nullptr || !formatname_describe_element(at, nullptr, &e)) {
                at = code;
                e.span.length = std::strlen(code);
            }
            out[count] = {code, fn::language::section_text(language, part), fn::language::translated(language, d),
                          offered, at, e.span.length};
        }
        ++count;
    }
};

size_t list_all(formatname_offer *offers, size_t capacity, const fn::language::catalogue *language) noexcept {
    formatname_modifier *list = formatname_get_modifiers();
    if (list == nullptr) return 0;
    offer_list offer{offers, capacity, language};
    // By section in the order of the reference, each in the order of its
    // rows; names that no modifier expands are no part of it.
    for (auto part = fn::section::time; part != fn::section::unexpanded;
         part = static_cast<fn::section>(static_cast<int>(part) + 1)) {
        for (const fn::modifier_row &r : fn::all_rows)
            if (r.part == part) offer.add(r.description.code, part, &r.description, fn::offered_now(r, list));
        if (part == fn::section::time)
            for (const char *code : fn::extra_time_codes) offer.add(code, part, fn::time_form(code), false);
    }
    formatname_release_modifiers(list);
    return offer.count;
}

}  // namespace

extern "C" size_t formatname_list_all(formatname_offer *offers, size_t capacity) noexcept {
    return list_all(offers, capacity, nullptr);
}

extern "C" size_t formatname_list_all_in(formatname_offer *offers, size_t capacity, const char *language) noexcept {
    return list_all(offers, capacity, fn::language::find(language));
}
