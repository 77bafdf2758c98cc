// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The device modifiers print their numbers without printf; the text must be
// printf's, byte for byte, for every value a float can hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "numbers.h"

namespace {

// Holds the library's number printing and scanning against the C library, which serves as the
// reference: snprintf for printing, sscanf and strtoull for scanning. Each test runs one input
// through both sides and compares the results, for the scanners including the end positions and
// the outputs left unwritten. Inputs are fixed edge values, a repeatable pseudo-random sequence or
// a complete walk over short texts, so a failure can be reproduced.
std::string printf_float(float value, unsigned decimals, bool plus) {
    char format[8];
    // The format is itself printed: "%%" leaves one percent sign, so 2 decimals with plus give
    // "%+.2f".
    std::snprintf(format, sizeof format, plus ? "%%+.%uf" : "%%.%uf", decimals);
    char text[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
#pragma GCC diagnostic pop
    return text;
}

// The string is built from the returned length, so a wrong length fails the comparison just as a
// wrong digit does.
std::string ours(float value, unsigned decimals, bool plus) {
    char text[fn::number_text_size];
    size_t n = fn::print_float(text, value, decimals, plus);
    return std::string(text, n);
}

// Ties that round to even, values that round to zero with their sign, the
// edges of the exact range and of a float, and every kind of special value.
TEST(PrintFloat, AsPrintfForEdgeValues) {
    // 0.125f and 0.375f are exact in binary, so at two decimals they are true ties and go to the
    // even digit: 0.12 and 0.38. -0.004f keeps its sign as "-0.00". Comparing text also lets NaN
    // be checked, which never equals itself as a number.
    const float values[] = {0.0f, -0.0f, 0.125f, 0.375f, 2.5f, 3.5f, -2.5f, 0.05f, -0.04f, -0.004f, 12.5f,
                            -4.25f, 21.5f, 70.7f, 1e-30f, -1e-45f, 8388607.5f, 16777216.0f, 9.0071993e15f,
                            9.0071993e13f, 1e20f, -3.4028235e38f, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()};
    for (float v : values)
        for (unsigned d = 0; d <= 3; ++d)
            for (bool plus : {false, true}) EXPECT_EQ(ours(v, d, plus), printf_float(v, d, plus)) << v << " " << d;
}

// Random bit patterns cover every exponent; small values around the
// rounding points of one and two decimals are where an inexact method fails.
TEST(PrintFloat, AsPrintfForRandomAndNearTieValues) {
    // The seed is fixed and the unsigned arithmetic wraps, so each run sees the same values.
    uint32_t seed = 7;
    for (int i = 0; i < 50000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        float v;
        // Copying the bits, instead of converting the number, is what reaches infinities, NaNs and
        // denormals.
        std::memcpy(&v, &seed, sizeof v);
        const unsigned d = seed % 4;
        ASSERT_EQ(ours(v, d, seed & 16), printf_float(v, d, seed & 16)) << v;
    }
    // Steps of a thousandth from -30 to 30, each with its two neighbouring floats. At k = 125 the
    // value is the tie 0.125, which gives 0.12 at two decimals, while the next float above gives
    // 0.13.
    for (int k = -30000; k <= 30000; ++k) {
        const float v = static_cast<float>(k) / 1000.0f;
        for (float w : {v, std::nextafter(v, 1e9f), std::nextafter(v, -1e9f)})
            for (unsigned d = 1; d <= 2; ++d) ASSERT_EQ(ours(w, d, true), printf_float(w, d, true)) << w;
    }
}

TEST(PrintInteger, AsPrintf) {
    std::vector<int64_t> values = {0, 7, -1, 4200, -273, 2147483647, int64_t{-2147483647} - 1,
                                   std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
    // Each change of the digit count, both signs.
    for (int64_t p = 1; p <= std::numeric_limits<int64_t>::max() / 10; p *= 10)
        for (int64_t v : {p - 1, p, p * 10 - 1}) {
            // For p = 100 the values are 99, 100 and 999. The loop's bound ends p at 10^17, so p *
            // 10 - 1 cannot overflow, and no value here is negative, so neither can -v.
            values.push_back(v);
            values.push_back(-v);
        }
    for (int64_t v : values) {
        char text[fn::number_text_size];
        char want[32];
        std::snprintf(want, sizeof want, "%lld", static_cast<long long>(v));
        EXPECT_EQ(std::string(text, fn::print_integer(text, v)), want);
    }
}

TEST(JoinNumber, GroupNamesAndTheirLimit) {
    char name[24];
    ASSERT_TRUE(fn::join_number(name, sizeof name, "PTZ_PRESET_IS", 1));
    EXPECT_STREQ(name, "PTZ_PRESET_IS1");
    ASSERT_TRUE(fn::join_number(name, sizeof name, "MQTT_TOPIC_", 4294967295u));
    EXPECT_STREQ(name, "MQTT_TOPIC_4294967295");
    // "PTZ_PRESET_IS1" has 14 characters and needs a 15th byte for the terminator, so a size of 14
    // is refused and 15 is just enough.
    EXPECT_FALSE(fn::join_number(name, 14, "PTZ_PRESET_IS", 1));
    EXPECT_TRUE(fn::join_number(name, 15, "PTZ_PRESET_IS", 1));
    // After 1000000000 the multiplication wraps to 1410065408, which is still above the bound, so
    // the loop ends.
    for (unsigned p = 1; p <= 1000000000u; p *= 10)
        for (unsigned v : {p - 1, p, p + 1}) {
            ASSERT_TRUE(fn::join_number(name, sizeof name, "FAN_", v));
            EXPECT_EQ(std::string(name), "FAN_" + std::to_string(v));
        }
}

}  // namespace

namespace {

// Every text of up to four characters from an alphabet of the characters
// that matter (blanks, signs, digits of each base, base prefixes, letters).
template <typename F>
void every_short_text(F check) {
    const char alphabet[] = " \t\n+-0178 9xXaAfgG";
    const size_t count = sizeof alphabet - 1;
    char text[5] = {};
    for (size_t length = 0; length <= 4; ++length) {
        size_t total = 1;
        for (size_t i = 0; i < length; ++i) total *= count;
        for (size_t k = 0; k < total; ++k) {
            // k is read as a number in base count, lowest digit first, one digit per character.
            // With 18 characters, k = 20 at length 2 gives digits 2 and 1: a newline, then a tab.
            // Length 0 has one pass, the empty text.
            size_t v = k;
            for (size_t i = 0; i < length; ++i, v /= count) text[i] = alphabet[v % count];
            text[length] = '\0';
            check(text);
        }
    }
    for (const char *longer : {"A      12", "A\t\t\t-7x", "C 0x1f", "A  +0", "F", "A99999999999"}) check(longer);
}

TEST(ScanLetterAndNumber, AsSscanf) {
    // A failed ASSERT leaves just this call of the lambda, so the walk goes on with the next text.
    every_short_text([](const char *text) {
        char letter[2] = {'?', '?'};
        // The -5 marks an output that was not written, so the scanner must leave the same ones
        // alone as sscanf. "A99999999999" gives 2 with number 99 and positions 1 and 3, as the
        // width stops after two digits and %n is not counted.
        int before[2] = {-5, -5}, number[2] = {-5, -5}, after[2] = {-5, -5};
        int want = std::sscanf(text, "%c%n%2i%n", &letter[0], &before[0], &number[0], &after[0]);
        int got = fn::scan_letter_and_number(text, letter[1], before[1], number[1], after[1]);
        ASSERT_EQ(got, want) << "'" << text << "'";
        ASSERT_EQ(letter[1], letter[0]) << "'" << text << "'";
        ASSERT_EQ(before[1], before[0]) << "'" << text << "'";
        ASSERT_EQ(number[1], number[0]) << "'" << text << "'";
        ASSERT_EQ(after[1], after[0]) << "'" << text << "'";
    });
}

TEST(ScanDecimal, AsStrtoull) {
    auto check = [](const char *text) {
        char *want_end = nullptr;
        unsigned long long want = std::strtoull(text, &want_end, 10);
        const char *got_end = nullptr;
        unsigned long long got = fn::scan_decimal(text, &got_end);
        ASSERT_EQ(got, want) << "'" << text << "'";
        ASSERT_EQ(got_end, want_end) << "'" << text << "'";
    };
    every_short_text(check);
    // These surround the 64-bit limit. One above the maximum saturates, while a minus sign negates
    // modulo 2^64, so "-18446744073709551615" gives 1.
    for (const char *text : {"18446744073709551615", "18446744073709551616", "-18446744073709551615",
                             "-18446744073709551616", "99999999999999999999999", "  +4294967296x", "-1",
                             "4294967295", "0004294967297"})
        check(text);
}

}  // namespace
