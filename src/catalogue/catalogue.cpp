// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The table of every code and modifier in its published order, the list
// of those this camera can supply, the descriptions (the rows', and those
// of strftime's forms that no row has) and the one rule of what is offered
// now. Everything else a row says (its flags, its description, when it is
// offered) comes from the row of its family: expand/families.h.
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "catalogue/catalogue.h"
#include "expand/families.h"
#include "formatname.h"

namespace fn {
// Called only where a published code has no row: never defined and not
// constexpr, so such a code does not compile.
void no_row_for_published_code() noexcept;
}  // namespace fn

namespace {

// The published order: each code with its group, by group. X(code, group)
// for every row of formatname_modifiers.
#define FORMATNAME_PUBLISHED_ORDER(X) \
    X("%c", 0) X("%D", 0) X("%F", 0) \
    X("%p", 1) X("%r", 1) X("%R", 1) X("%T", 1) X("%X", 1) X("%z", 1) X("%Z", 1) \
    X("%C", 2) X("%G", 2) X("%g", 2) X("%Y", 2) X("%y", 2) \
    X("%b", 3) X("%B", 3) X("%h", 3) X("%m", 3) \
    X("%U", 4) X("%V", 4) X("%W", 4) \
    X("%a", 5) X("%A", 5) X("%d", 5) X("%e", 5) X("%j", 5) X("%u", 5) X("%w", 5) \
    X("%H", 6) X("%I", 6) X("%k", 6) X("%l", 6) \
    X("%M", 7) \
    X("%f", 8) X("%v", 8) X("%s", 8) X("%S", 8) \
    X("#i", 9) X("#m", 9) X("#M", 9) X("#n", 9) X("#U", 9) X("#TC", 9) X("#TF", 9) \
    X("#b", 10) X("#B", 10) X("#r", 10) X("#R", 10) X("#v", 10) X("#V", 10) X("#c", 10) X("#F", 10) \
    X("#x", 11) X("#y", 11) X("#z", 11) X("#Z", 11) X("#p", 11) X("#P", 11) X("#L", 11) \
    X("#e", 12) X("#E", 12) X("#f", 12) X("#N", 12) X("#t", 12) X("#u", 12) X("#w", 12) \
    X("#av", 13) X("#gv", 13) X("#Gv", 13) X("#hv", 13) X("#al", 13) X("#ah", 13) X("#gl", 13) X("#gh", 13) \
    X("#Gl", 13) X("#Gh", 13) X("#hl", 13) X("#hh", 13) X("#lv", 13) X("#ln", 13) \
    X("#WB", 14) X("#WOS", 14) X("#WTC", 14) X("#WTF", 14) X("#WIS", 14) \
    X("#XM", 15) \
    X("#s", 16) X("#S", 16) X("#D", 16) X("%%", 16) X("##", 16) X("#op", 16) X("#or", 16) X("#dn", 16) X("#JC", 16) \
    X("#JF", 16) X("#JA", 16) \
    X("#PWR:mom", 17) X("#PWR:avg", 17) X("#PWR:max", 17) \
    X("#AQPM1.0", 18) X("#AQPM2.5", 18) X("#AQPM4.0", 18) X("#AQPM10.0", 18) X("#AQTEMP", 18) X("#AQHUM", 18) \
    X("#AQCO2", 18) X("#AQNOX", 18) X("#AQVOC", 18) X("#AQAQI", 18)

consteval size_t published_row(std::string_view code) {
    const size_t k = fn::row_of(code);
    if (k == fn::all_rows.size()) fn::no_row_for_published_code();
    return k;
}

consteval formatname_modifier shipped_row(std::string_view code, int group) {
    const fn::modifier_row &r = fn::all_rows[published_row(code)];
    return {r.offer == fn::listing::listed, r.description.code, r.marked, group};
}

// Where each published row is in fn::all_rows.
#define FORMATNAME_ROW_INDEX(code, group) published_row(code),
constexpr size_t row_index[] = {FORMATNAME_PUBLISHED_ORDER(FORMATNAME_ROW_INDEX)};
#undef FORMATNAME_ROW_INDEX
static_assert(std::size(row_index) == FORMATNAME_MODIFIER_COUNT);

constexpr bool published_once() noexcept {
    for (size_t i = 0; i < std::size(row_index); ++i)
        for (size_t j = i + 1; j < std::size(row_index); ++j)
            if (row_index[i] == row_index[j]) return false;
    return true;
}
static_assert(published_once());

// Every row is in the published order or marked as added since (the order
// holds each code once, and as many codes as rows are marked published),
// so a row left out of both does not build.
constexpr size_t published_rows() noexcept {
    size_t n = 0;
    for (const fn::modifier_row &r : fn::all_rows) n += r.published ? 1 : 0;
    return n;
}
constexpr bool published_as_marked() noexcept {
    for (const size_t k : row_index)
        if (!fn::all_rows[k].published) return false;
    return published_rows() == std::size(row_index);
}
static_assert(published_as_marked(), "a row is neither in the published order nor marked .published = false");

}  // namespace

extern "C" {

// Hosts may change rows at run time, and formatname_get_modifiers() reads
// the table through this very symbol, so a change made through a host's
// copy is honoured.
#define FORMATNAME_SHIPPED_ROW(code, group) shipped_row(code, group),
formatname_modifier formatname_modifiers[FORMATNAME_MODIFIER_COUNT] = {
    FORMATNAME_PUBLISHED_ORDER(FORMATNAME_SHIPPED_ROW)};
#undef FORMATNAME_SHIPPED_ROW

}  // extern "C"

namespace {

// Whether the data behind a listed row can be had now. Each call asks
// afresh: nothing is kept between rows or calls.
bool available(int row) noexcept {
    const fn::probe offered = fn::all_rows[row_index[row]].offered;
    return offered == nullptr || offered();
}

}  // namespace

extern "C" {

formatname_modifier *formatname_get_modifiers(void) noexcept {
    auto *list = static_cast<formatname_modifier *>(
        std::malloc((FORMATNAME_MODIFIER_COUNT + 1) * sizeof(formatname_modifier)));
    if (list == nullptr) return nullptr;
    size_t n = 0;
    for (int row = 0; row < FORMATNAME_MODIFIER_COUNT; ++row) {
        const formatname_modifier &m = formatname_modifiers[row];
        if (!m.listed || !available(row)) continue;
        list[n++] = m;
    }
    // Callers stop at the first row that is not listed; the rest of it is
    // zeroed all the same, so a careless reader finds a null text rather
    // than heap garbage.
    list[n] = formatname_modifier{};
    return list;
}

void formatname_release_modifiers(formatname_modifier *list) noexcept { std::free(list); }

const formatname_description *formatname_describe(const char *code) noexcept {
    if (code == nullptr) return nullptr;
    for (const fn::modifier_row &r : fn::all_rows)
        if (std::strcmp(r.description.code, code) == 0) return &r.description;
    return nullptr;
}

const formatname_description *formatname_describe_row(int row) noexcept {
    if (row < 0 || row >= FORMATNAME_MODIFIER_COUNT) return nullptr;
    return &fn::all_rows[row_index[row]].description;
}

}  // extern "C"

const formatname_description *fn::time_form(const char *code) noexcept {
    for (const formatname_description &d : time_codes::other_forms)
        if (std::strcmp(d.code, code) == 0) return &d;
    return nullptr;
}

bool fn::offered_now(const modifier_row &r, const formatname_modifier *list) noexcept {
    // The sequence numbers are expanded on every camera, and the checker
    // asks for them: offered whatever the table's listing says.
    if (r.part == section::sequence) return true;
    if (!r.published) return r.offer == listing::listed && (r.offered == nullptr || r.offered());
    for (size_t i = 0; i <= FORMATNAME_MODIFIER_COUNT && list[i].listed; ++i)
        if (list[i].text != nullptr && std::strcmp(list[i].text, r.description.code) == 0) return true;
    return false;
}

const formatname_description *fn::longest_description(const char *text, size_t limit) noexcept {
    if (text == nullptr) return nullptr;
    const formatname_description *best = nullptr;
    size_t best_length = 0;
    for (const fn::modifier_row &r : fn::all_rows) {
        const size_t n = r.code().size();
        if (n > best_length && n <= limit && std::strncmp(text, r.description.code, n) == 0) {
            best = &r.description;
            best_length = n;
        }
    }
    return best;
}
