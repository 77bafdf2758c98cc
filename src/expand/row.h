// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// One row per code: what a family file says of each of its codes, in one
// place. The engine's dispatch, the checker, the descriptions and the
// catalogue are all built from these rows at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "expand/output.h"
#include "formatname.h"

namespace fn {

// The parts of the reference a code belongs to, for a list by section, in
// the order the whole offer lists them: X(name, text) for each, the text
// as callers read it in formatname_offer. The header's and the JSON
// reference's copies of the texts are tested against this list.
#define FORMATNAME_SECTIONS(X)          \
    X(time, "time")                     \
    X(text, "text")                     \
    X(event, "event")                   \
    X(sequence, "sequence")             \
    X(host_value, "host value")         \
    X(network, "network")               \
    X(ptz, "PTZ")                       \
    X(temperature, "temperature")       \
    X(fan, "fan")                       \
    X(day_night, "day/night")           \
    X(dynamic_text, "dynamic text")     \
    X(mqtt, "MQTT")                     \
    X(sensor, "sensor")                 \
    X(optics, "optics")

#define FORMATNAME_SECTION_ID(name, text) name,
// unexpanded, last: the names of the catalogue that no modifier expands,
// in no section of the whole offer.
enum class section : uint8_t { FORMATNAME_SECTIONS(FORMATNAME_SECTION_ID) unexpanded };
#undef FORMATNAME_SECTION_ID

#define FORMATNAME_SECTION_TEXT(name, text) text,
inline constexpr const char *section_names[] = {FORMATNAME_SECTIONS(FORMATNAME_SECTION_TEXT) "unexpanded"};
#undef FORMATNAME_SECTION_TEXT
static_assert(std::size(section_names) == static_cast<size_t>(section::unexpanded) + 1);

constexpr const char *section_name(section s) noexcept { return section_names[static_cast<size_t>(s)]; }

// Whether this camera can supply a code's data now; asked at every listing.
using probe = bool (*)() noexcept;

// Whether the catalogue offers a code by default.
enum class listing : uint8_t { listed, unlisted };

// What a code's output can hold, as a set of bits: what the checker's file
// system profiles and the expansion's name rules need to know of a code
// without expanding it.
enum class holds : uint8_t {
    none = 0,
    slash = 1U << 0,
    colon = 1U << 1,
    blank = 1U << 2,
    control = 1U << 3,
    non_ascii = 1U << 4,
    // \ * ? " < > |: what the portable file systems refuse besides.
    reserved = 1U << 5,
};
constexpr holds operator|(holds a, holds b) noexcept {
    return static_cast<holds>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
// A text of the camera's or of a person's that nothing checks: it may hold
// anything.
inline constexpr holds any_text = holds::slash | holds::colon | holds::blank | holds::control | holds::non_ascii |
                                  holds::reserved;
// Whether every bit of `bits` is in `set`.
constexpr bool has(holds set, holds bits) noexcept {
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(bits)) == static_cast<uint8_t>(bits);
}

struct modifier_row {
    // The code as the catalogue writes it ("#TC", "%Y", "##"), its
    // meaning, its argument and an example.
    formatname_description description;
    section part;
    listing offer = listing::listed;
    // The code has a row in formatname_modifiers, the published table,
    // whose rows are frozen: the catalogue's published order places it. A
    // code added since has none (false), and the whole offer alone offers
    // it, by `offer` and `offered` below; the build fails for a row that
    // is in neither.
    bool published = true;
    // Carried in the catalogue's row for callers.
    bool marked = false;
    // Whether the catalogue offers the code on this camera; null: always.
    probe offered = nullptr;
    // For a '#' modifier of a family: how many template characters it
    // takes and in which form, and what it renders. Rows that share a
    // letter ("#TC", "#TF") share these. Null for the engine's own codes,
    // the time codes, and names that no modifier expands (section
    // unexpanded).
    reader read = nullptr;
    handler expand = nullptr;
    // The modifier reads or fills the context: without one the call ends
    // with an empty result instead of running the handler.
    bool needs_context = false;
    // The code gives two files of one second different names (a sequence
    // number, a fraction of a second, the file's own name).
    bool distinguishes_files = false;
    // What the code's output can hold, and whether it is text from outside
    // the camera's own event system (MQTT payloads, the dynamic text, user
    // strings, preset names).
    holds can_hold = holds::none;
    bool from_outside = false;

    constexpr std::string_view code() const noexcept { return description.code; }
    // The byte after '#' that selects the handler, or '\0' for a row the
    // dispatch does not see: a '%' code, "##", a name no modifier expands.
    // Told from the code and the section, not from the handler: a function's
    // address is no constant under the sanitizers' null checks.
    constexpr unsigned char letter() const noexcept {
        const bool dispatched =
            description.code[0] == '#' && description.code[1] != '#' && part != section::unexpanded;
        return dispatched ? static_cast<unsigned char>(description.code[1]) : 0;
    }
};

// The rows of several lists in one, in the order given.
template <size_t... N>
constexpr std::array<modifier_row, (N + ...)> join_rows(const modifier_row (&... lists)[N]) noexcept {
    std::array<modifier_row, (N + ...)> all{};
    size_t k = 0;
    (
        [&] {
            for (const modifier_row &r : lists) all[k++] = r;
        }(),
        ...);
    return all;
}

}  // namespace fn
