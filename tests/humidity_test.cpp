// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#Q", and its place in the whole offer: a code the published table has no
// row for, offered where the camera reports a humidity.
#include <cstring>
#include <string>
#include <vector>

#include "statuscache_fixture.h"

namespace {

using Humidity = fnt::status_cache_test;

void humidity(uint32_t percent) { sc_stub_set_uint("HUMIDITY", "PERCENT", percent); }
auto none = [] {};

TEST_F(Humidity, Expansion) {
    check({
        {"#Q", [] { humidity(45); }, "45"},
        {"[#Q]", none, "[]"},
        {"#Q%", [] { humidity(100); }, "100"},
        {"#Qx", [] { humidity(7); }, "7x"},
    });
}

// Offered by its own probe, never listed by the table.
TEST_F(Humidity, OfferedWhereTheCameraHasIt) {
    for (const bool present : {false, true}) {
        sc_stub_clear();
        if (present) humidity(50);
        const size_t n = formatname_list_all(nullptr, 0);
        std::vector<formatname_offer> offers(n);
        ASSERT_EQ(formatname_list_all(offers.data(), n), n);
        bool found = false;
        for (const formatname_offer &o : offers) {
            if (std::strcmp(o.code, "#Q") != 0) continue;
            found = true;
            EXPECT_EQ(o.offered, present);
            EXPECT_STREQ(o.section, "humidity");
        }
        EXPECT_TRUE(found);
        formatname_modifier *list = formatname_get_modifiers();
        ASSERT_NE(list, nullptr);
        for (size_t i = 0; list[i].listed; ++i) EXPECT_STRNE(list[i].text, "#Q");
        formatname_release_modifiers(list);
    }
}

}  // namespace
