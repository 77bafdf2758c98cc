// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Shared by the tests of the status cache modifiers: a context, an exact-size
// template and destination (so AddressSanitizer sees any read past the
// template's NUL or write past dst), and a fixture that empties the status
// cache stand-in around each test.
#pragma once

#include <gtest/gtest.h>
#include <statuscache_control.h>
#include <sys/time.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "context.h"
#include "expand.h"
#include "formatname.h"

namespace fnt {

// A context of the event "ev" with the given video source, made by hand so
// that these tests depend on nothing but the record itself.
class event_context {
public:
    explicit event_context(uint32_t video_source = 1) : owner_(bare_context("ev", video_source)) {}

    formatname_context *get() const { return owner_.get(); }
    formatname_context *operator->() const { return owner_.get(); }

private:
    context_ptr owner_;
};

// One case of a table: a template, what the status cache holds for it, and
// what the expansion gives (its whole length as the result).
struct row {
    const char *tmpl;
    std::function<void()> store;
    const char *expected;
};

class status_cache_test : public ::testing::Test {
protected:
    void SetUp() override { sc_stub_clear(); }
    void TearDown() override { sc_stub_clear(); }

    // Expands each row against a cache that holds only what the row stores.
    void check(const std::vector<row> &rows) {
        for (const row &r : rows) {
            SCOPED_TRACE(r.tmpl);
            sc_stub_clear();
            r.store();
            event_context ctx;
            auto e = expand(r.tmpl, ctx.get());
            EXPECT_EQ(e.text, r.expected);
            EXPECT_EQ(e.result, static_cast<int>(std::strlen(r.expected)));
        }
    }
};

}  // namespace fnt
