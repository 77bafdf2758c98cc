// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The temperature modifiers, "#T" and "#J". What each consumes decides
// which template characters survive as text, so most cases are a table of
// template, status cache contents and expected output.
#include <functional>
#include <utility>

#include "statuscache_fixture.h"

namespace {

using fnt::event_context;
using fnt::expand;

void sensor(unsigned index, float celsius, float fahrenheit) {
    std::string g = "TEMPERATURE_" + std::to_string(index);
    sc_stub_set_float(g.c_str(), "CELSIUS", celsius);
    sc_stub_set_float(g.c_str(), "FAHRENHEIT", fahrenheit);
}

void image(int32_t celsius, int32_t fahrenheit) {
    sc_stub_set_int("IMAGE TEMPERATURE", "CELSIUS", celsius);
    sc_stub_set_int("IMAGE TEMPERATURE", "FAHRENHEIT", fahrenheit);
}

void area(unsigned key, int32_t number, int32_t temperature) {
    char k[2] = {static_cast<char>(key), 0};
    int32_t reading[2] = {number, temperature};
    sc_stub_set_bytes("AREA TEMPERATURES", k, reading, sizeof reading);
}

// LEN areas keyed 1 to LEN, area i numbered i with i + 20 degrees.
void areas(int32_t len, unsigned stored = 0) {
    sc_stub_set_int("AREA TEMPERATURES", "LEN", len);
    if (stored == 0 && len > 0) stored = static_cast<unsigned>(len);
    for (unsigned i = 1; i <= stored && i <= 255; ++i) area(i, static_cast<int32_t>(i), static_cast<int32_t>(i) + 20);
}

using fnt::row;
using Temperature = fnt::status_cache_test;

auto none = [] {};

TEST_F(Temperature, TemperatureSensor) {
    auto two = [] {
        sensor(0, 21.46f, 70.6f);
        sensor(1, -5.0f, 23.0f);
        sensor(11, 40.0f, 104.0f);
    };
    check({
        {"#TC1", two, "21.5 "},
        {"#TF1", two, "70.6 "},
        {"<#TC2>", two, "<-5.0 >"},
        {"#TF2#TC1", two, "23.0 21.5 "},
        {"#TC1", none, "0.0 "},
        {"#TC12", two, "40.0 "},
        {"#TC123", two, "0.0 "},
        // The count follows the number as printed: "012" is 12, two digits.
        {"#TC012", two, "40.0 2"},
        {"#TC+12", two, "40.0 2"},
        {"#TC 2x", two, "-5.0 2x"},
        {"#TC1x", two, "21.5 x"},
        // Not a sensor: four characters go, nothing is printed.
        {"#TX1", two, ""},
        {"#TX12", two, "2"},
        {"#Tc1", two, ""},
        {"#TC0", two, ""},
        {"#TC0099", two, "0.0 99"},
        {"#TCx9", two, "9"},
        {"#TC-", two, ""},
        {"#TC ", two, ""},
        // The template ends inside the modifier.
        {"#T", two, ""},
        {"a#TC", two, "aC"},
        {"a#TF", two, "aF"},
        {"a#TX", two, "aX"},
        // "-1" reads as the largest number, a sensor that is not there, and
        // its ten digits take the rest of a short template along.
        {"#TC-1", two, "0.0 "},
        {"#TC-1z", two, "0.0 "},
        {"#TC-1abcdefghij", two, "0.0 ij"},
        // Read in 64 bits and cut to 32 on every camera: 2^32 + 1 is 1.
        {"#TC4294967297", two, "21.5 294967297"},
    });
}

TEST_F(Temperature, TemperatureSensorGroupAndCount) {
    event_context ctx;
    sensor(11, 40.0f, 104.0f);
    EXPECT_EQ(expand("#TC12", ctx.get()).text, "40.0 ");
    EXPECT_EQ(sc_stub_queries("TEMPERATURE_11"), 1u);

    sc_stub_force_count("TEMPERATURE_11", 1);
    EXPECT_EQ(expand("#TC12", ctx.get()).text, "0.0 ");
    sc_stub_force_count("TEMPERATURE_11", 3);
    EXPECT_EQ(expand("#TF12", ctx.get()).text, "0.0 ");
    sc_stub_unforce("TEMPERATURE_11");
    sc_stub_remove("TEMPERATURE_11", "FAHRENHEIT");
    EXPECT_EQ(expand("#TC12", ctx.get()).text, "0.0 ");
}

TEST_F(Temperature, TemperatureSensorCutAndOverflow) {
    event_context ctx;
    sensor(0, 3.0e38f, 1.0f);
    char full[64];
    std::snprintf(full, sizeof full, "%.1f ", static_cast<double>(3.0e38f));
    EXPECT_EQ(expand("#TC1", ctx.get()).text, std::string(full, 15));

    sensor(0, 21.0f, 1.0f);
    auto e = expand("ab#TC1cd", ctx.get(), 8);
    EXPECT_EQ(e.text, "ab");
    EXPECT_EQ(e.result, 0);
    e = expand("ab#TC1cd", ctx.get(), 9);
    EXPECT_EQ(e.text, "ab21.0 ");
    EXPECT_EQ(e.result, 0);
}

TEST_F(Temperature, ImageTemperature) {
    auto warm = [] { image(35, 95); };
    check({
        {"#JC", warm, "35"},
        {"#JF", warm, "95"},
        {"#JC5", warm, "355"},
        {"#JCF", warm, "35F"},
        {"#JC", [] { image(-273, 95); }, "N/A"},
        {"#JF", [] { image(-273, -273); }, "N/A"},
        {"#JC", [] { image(-40, -40); }, "-40"},
        {"#JC", [] { image(INT32_MIN, 0); }, "-21474836"},
        {"#JC", none, "N/A"},
        {"#JC",
         [] {
             image(35, 95);
             sc_stub_remove("IMAGE TEMPERATURE", "FAHRENHEIT");
         },
         "N/A"},
        {"#JC",
         [] {
             image(35, 95);
             sc_stub_force_count("IMAGE TEMPERATURE", 1);
         },
         "N/A"},
        // Neither C, F nor A: "N/A" and the letter stays.
        {"#Jq", warm, "N/Aq"},
        {"#Jc", warm, "N/Ac"},
        {"#J ", warm, "N/A "},
        {"#J#e", warm, "N/Aev"},
        {"#J", warm, "N/A"},
        {"a#J", warm, "aN/A"},
    });
}

TEST_F(Temperature, AreaTemperature) {
    auto five = [] { areas(5); };
    auto twelve = [] { areas(12); };
    check({
        {"#JA5", five, "25"},
        {"#JA5x", five, "25x"},
        {"#JA12", twelve, "32"},
        // Up to 16 areas are asked for from the stack, more from the heap.
        {"#JA16", [] { areas(16); }, "36"},
        {"#JA16", [] { areas(17); }, "36"},
        {"#JA17", [] { areas(17); }, "37"},
        {"#JA123", twelve, "323"},
        {"#JA1", five, "21"},
        {"#JA3", [] { areas(2); }, "N/A"},
        {"#JA3x", [] { areas(2); }, "N/Ax"},
        // Refused numbers: "#JA" goes, the rest stays.
        {"#JA05", five, "N/A05"},
        {"#JA-1", five, "N/A-1"},
        {"#JA+5", five, "N/A+5"},
        {"#JA 5", five, "N/A 5"},
        {"#JA 12", twelve, "N/A 12"},
        {"#JAb", five, "N/Ab"},
        {"#JA", five, "N/A"},
        {"#JA-", five, "N/A-"},
        // Numbers read in scanf's "%i" forms: the 8 is no octal digit, so
        // area 0 is read from one character; "0x" is 0 from two.
        {"#JA08", [] { area(1, 0, 7); sc_stub_set_int("AREA TEMPERATURES", "LEN", 1); }, "78"},
        {"#JA0x", five, "N/A0x"},
        {"#JA0", five, "N/A"},
        // No reading for the area, or no usable LEN.
        {"#JA2", [] { areas(3); area(2, 2, -273); }, "N/A"},
        {"#JA1", [] { areas(0); area(1, 1, 5); }, "N/A"},
        {"#JA1", [] { areas(-2); area(1, 1, 5); }, "N/A"},
        {"#JA1", [] { area(1, 1, 5); }, "N/A"},
        {"#JA1", none, "N/A"},
        // One area of LEN missing: the whole query failed.
        {"#JA1", [] { areas(3, 2); }, "N/A"},
        // The first reading with the number counts.
        {"#JA4", [] { areas(3); area(2, 4, 11); area(3, 4, 12); }, "11"},
    });
}

TEST_F(Temperature, AreaCountMustMatch) {
    event_context ctx;
    areas(4);
    sc_stub_force_count("AREA TEMPERATURES", 1);
    // LEN is read, but the areas then report 1 instead of 4.
    EXPECT_EQ(expand("#JA2", ctx.get()).text, "N/A");
    EXPECT_EQ(sc_stub_queries("AREA TEMPERATURES"), 2u);
    sc_stub_force_count("AREA TEMPERATURES", 4);
    // Now LEN itself reports 4 values instead of 1.
    EXPECT_EQ(expand("#JA2", ctx.get()).text, "N/A");
    sc_stub_unforce("AREA TEMPERATURES");
    EXPECT_EQ(expand("#JA2", ctx.get()).text, "22");
    EXPECT_EQ(sc_stub_last_kind("AREA TEMPERATURES", "\x04"), 0);
}

TEST_F(Temperature, MoreAreasThanOneByteKeysAddress) {
    event_context ctx;
    // All 255 addressable areas are read; those beyond cannot be asked for.
    areas(300, 255);
    EXPECT_EQ(expand("#JA99", ctx.get()).text, "119");
    area(255, 42, 7);
    EXPECT_EQ(expand("#JA42", ctx.get()).text, "62");
    area(42, 43, 0);
    EXPECT_EQ(expand("#JA42", ctx.get()).text, "7");

    sc_stub_clear();
    areas(300, 254);
    EXPECT_EQ(expand("#JA99", ctx.get()).text, "N/A");
}

TEST_F(Temperature, ImageTemperatureNeverStopsTheExpansion) {
    image(35, 95);
    event_context ctx;
    struct {
        const char *tmpl;
        size_t size;
        const char *text;
        int result;
    } rows[] = {
        // Three characters of room: "N/A" or "35" after "ab" do not fit,
        // the text after them does.
        {"ab#Jq", 5, "abq", 3},
        {"ab#JCc", 5, "abc", 3},
        {"ab#JA5c", 5, "abc", 3},
        {"ab#JCcd", 5, "abc", 0},
        {"ab#JCc", 7, "ab35c", 5},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.tmpl) + " in " + std::to_string(r.size));
        auto e = expand(r.tmpl, ctx.get(), r.size);
        EXPECT_EQ(e.text, r.text);
        EXPECT_EQ(e.result, r.result);
    }
}

}  // namespace
