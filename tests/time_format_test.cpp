// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The final stage prints many time codes itself. Whatever it prints must be
// strftime's text byte for byte, for every time that local time can give,
// in every locale, also where the text does not fit.
#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "expand/time_format.h"

namespace {

// Times across years (before 1000, after 9999, negative, beyond what an int
// holds once 1900 is added), every month and weekday, leap days, the hours
// that 12-hour codes turn, and the first and last second of a day.
// A 32-bit time_t holds only 1901 to 2038: there the times it cannot hold
// are left out, and its own first and last second come in.
std::vector<time_t> times() {
    const int64_t wide[] = {1,           59,          86399,        951782400 /* 2000-02-29 */,
                            1700000000,  4102444800,  253402300799, 253402300800,
                            -1,          -62135596800 /* 0001-01-01 */, -62198755200 /* year 0-ish */,
                            -30610224000 /* 1000-01-01 */, -30610224001,
                            1078012800 /* 2004-02-29 */, 67767976233532800};
    std::vector<time_t> t;
    for (int64_t v : wide)
        if (v >= std::numeric_limits<time_t>::min() && v <= std::numeric_limits<time_t>::max())
            t.push_back(static_cast<time_t>(v));
    if (sizeof(time_t) < 8) {
        t.push_back(std::numeric_limits<time_t>::min());
        t.push_back(std::numeric_limits<time_t>::max());
    }
    // Every month of 2023 and 2024, at hours 0, 11, 12 and 23, each on
    // another weekday.
    for (int year : {2023, 2024}) {
        for (int month = 0; month < 12; ++month) {
            for (int hour : {0, 11, 12, 23}) {
                struct tm tm = {};
                tm.tm_year = year - 1900;
                tm.tm_mon = month;
                tm.tm_mday = 1 + (month * 3 + hour) % 28;
                tm.tm_hour = hour;
                tm.tm_min = 7;
                tm.tm_sec = 9;
                t.push_back(timegm(&tm));
            }
        }
    }
    return t;
}

struct ZoneAndLocale : ::testing::Test {
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        saved = std::setlocale(LC_ALL, nullptr);
    }
    void TearDown() override { std::setlocale(LC_ALL, saved.c_str()); }
    std::string saved;
};

// Random templates of codes (every letter, flags, widths, E and O forms,
// "%%", a lone '%') and plain text, into destinations of every small size.
void compare_with_strftime(const std::string &where) {
    SCOPED_TRACE(where);
    std::vector<std::string> pieces = {"%%", "%", "%-d", "%_H", "%10Y", "%Ey", "%Od", "%E", "%O", "%0",
                                       "%^a", "%#b", "-", "/", ".jpg", "x", "abc", " ", "day%", "_", "0"};
    for (char c = 'a'; c <= 'z'; ++c) pieces.push_back(std::string("%") + c);
    for (char c = 'A'; c <= 'Z'; ++c) pieces.push_back(std::string("%") + c);
    const std::vector<time_t> when = times();
    uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 6000; ++round) {
        std::string tmpl;
        const unsigned n = next() % 8;
        for (unsigned i = 0; i < n; ++i) tmpl += pieces[next() % pieces.size()];
        const size_t size = next() % 2 ? 1 + next() % 40 : 256;
        const time_t t = when[next() % when.size()];
        struct tm local;
        if (localtime_r(&t, &local) == nullptr) continue;
        SCOPED_TRACE("'" + tmpl + "' size " + std::to_string(size) + " time " + std::to_string(t));

        std::vector<char> want(size + 1, '\x7f');
        const size_t want_n = std::strftime(want.data(), size, tmpl.c_str(), &local);

        std::vector<char> raw(tmpl.begin(), tmpl.end());
        raw.push_back('\0');
        std::vector<char> got(size + 1, '\x7f');
        const size_t got_n = fn::format_time(got.data(), size, raw.data(), tmpl.size(), local);
        ASSERT_EQ(got_n, want_n);
        if (want_n > 0) {
            ASSERT_STREQ(got.data(), want.data());
        }
    }
}

TEST_F(ZoneAndLocale, EveryCodeAsStrftimeInTheCLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    compare_with_strftime("C");
    ASSERT_NE(std::setlocale(LC_ALL, "POSIX"), nullptr);
    compare_with_strftime("POSIX");
}

TEST_F(ZoneAndLocale, EveryCodeAsStrftimeInOtherLocales) {
    int tried = 0;
    for (const char *name : {"C.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) == nullptr) continue;
        ++tried;
        compare_with_strftime(name);
    }
    // LC_TIME alone of another locale than the rest.
    if (std::setlocale(LC_ALL, "C") != nullptr && std::setlocale(LC_TIME, "C.UTF-8") != nullptr) {
        compare_with_strftime("LC_TIME C.UTF-8");
    }
    if (tried == 0) GTEST_SKIP() << "no locale besides C/POSIX is installed where this runs";
}

TEST_F(ZoneAndLocale, AThreadsOwnLocaleIsStrftimes) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    for (const char *name : {"C", "C.UTF-8", "de_DE.UTF-8"}) {
        locale_t own = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
        if (own == static_cast<locale_t>(nullptr)) continue;
        locale_t before = uselocale(own);
        compare_with_strftime(std::string("uselocale ") + name);
        uselocale(before);
        freelocale(own);
    }
}

TEST_F(ZoneAndLocale, TimeZonesWithOffsetsAndLeapSeconds) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    for (const char *zone : {"Europe/Berlin", "America/St_Johns", "right/UTC", "<+0530>-5:30"}) {
        setenv("TZ", zone, 1);
        tzset();
        compare_with_strftime(std::string("TZ=") + zone);
    }
    // A leap second as a zone with leap seconds gives it.
    struct tm leap = {};
    leap.tm_year = 2016 - 1900;
    leap.tm_mon = 11;
    leap.tm_mday = 31;
    leap.tm_hour = 23;
    leap.tm_min = 59;
    leap.tm_sec = 60;
    leap.tm_wday = 6;
    leap.tm_yday = 365;
    char raw[] = "%S %T %c %r";
    char want[64];
    char got[64];
    size_t want_n = std::strftime(want, sizeof want, raw, &leap);
    ASSERT_EQ(fn::format_time(got, sizeof got, raw, std::strlen(raw), leap), want_n);
    EXPECT_STREQ(got, want);
}

}  // namespace
