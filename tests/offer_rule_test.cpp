// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// When the whole offer offers a code: a row of the frozen table by what
// formatname_get_modifiers() lists, a code added since by its own row.
#include <gtest/gtest.h>

#include "catalogue/catalogue.h"
#include "expand/families.h"
#include "formatname.h"

namespace {

bool present = false;
bool probe() noexcept { return present; }

TEST(OfferRule, CodeAddedSinceTheTableIsOfferedByItsOwnRow) {
    const formatname_modifier none[1] = {};
    struct when {
        fn::listing offer;
        fn::probe offered;
        bool present, expected;
    };
    const when cases[] = {
        {fn::listing::listed, nullptr, false, true},
        {fn::listing::listed, probe, true, true},
        {fn::listing::listed, probe, false, false},
        {fn::listing::unlisted, nullptr, true, false},
        {fn::listing::unlisted, probe, true, false},
    };
    for (const when &w : cases) {
        const fn::modifier_row later{.description = {"#Q", "later", "", "#Q_#s"},
                                     .part = fn::section::sensor,
                                     .offer = w.offer,
                                     .published = false,
                                     .offered = w.offered};
        present = w.present;
        EXPECT_EQ(fn::offered_now(later, none), w.expected)
            << "listed " << (w.offer == fn::listing::listed) << ", probe " << (w.offered != nullptr) << ", present "
            << w.present;
    }
}

TEST(OfferRule, RowOfTheTableIsOfferedAsTheCataloguesListSays) {
    const fn::modifier_row &b = fn::all_rows[fn::row_of("#b")];
    const fn::modifier_row &y = fn::all_rows[fn::row_of("%Y")];
    const formatname_modifier list[] = {{true, "%Y", false, 2}, {false, nullptr, false, 0}};
    EXPECT_TRUE(fn::offered_now(y, list));
    // "#b" is no row of this list, whatever its own row says.
    EXPECT_FALSE(fn::offered_now(b, list));
    const formatname_modifier empty[1] = {};
    EXPECT_FALSE(fn::offered_now(y, empty));
}

}  // namespace
