// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// An expansion call into a destination of up to 4096 bytes allocates
// nothing; a larger destination costs exactly one scratch buffer, whatever
// the template holds. A dynamic text's nested call has a scratch buffer of
// its own, on the stack for up to 1024 bytes of room.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <statuscache_control.h>
#include <sys/socket.h>

#include "counting_malloc.h"
#include "fake_datacache.h"
#include "fake_net.h"
#include "formatname.h"
#include "test_support.h"

namespace {

// The scratch buffer's allocations for a destination of `size` bytes.
size_t scratch_allocations(size_t size) { return size <= 4096 ? 0 : 1; }

TEST(Allocations, NoneUpToPathMaxOneBeyond) {
    setenv("TZ", "UTC", 1);
    formatname_context *ctx = static_cast<formatname_context *>(std::calloc(1, sizeof *ctx));
    ctx->event_name = strdup("motion");
    ctx->trigger = strdup("M1/");
    ctx->sequence_number = 42;
    ctx->video_source = 1;
    const char *templates[] = {
        "",
        "plain text only",
        "/var/cache/recorder/#e/%Y-%m-%d/%H%M%S.%v_#s.jpg",
        "%t %f %v ## #q #e#t#w#u#N#f #s#S#v#V#c#r#R#b#B",
        // Overflow stops and a formatted text too long for the buffer.
        "a very long template that does not fit into the small destination",
        "%A%A%A%A%A%A%A%A%A%A",
    };
    struct timeval when = {1700000000, 250000};
    // The first call reads the time zone, which allocates once for the
    // process; only the steady state is counted.
    char first[8];
    formatstring(first, sizeof first, "%Y", ctx, &when);
    for (size_t size : {48, 4096, 4097, 20000}) {
        std::vector<char> dst(size);
        const size_t expected = scratch_allocations(size);
        for (const char *tmpl : templates) {
            const struct timeval *times[] = {&when, nullptr};
            for (const struct timeval *t : times) {
                fnt::heap::start();
                formatstring(dst.data(), size, tmpl, ctx, t);
                EXPECT_EQ(fnt::heap::stop(), expected) << tmpl << " into " << size;
                fnt::heap::start();
                formatstring_full(dst.data(), size, tmpl, ctx, t, "s");
                EXPECT_EQ(fnt::heap::stop(), expected) << tmpl << " into " << size;
            }
            fnt::heap::start();
            formatname(dst.data(), size, tmpl, ctx, "dir/1700000000:250000");
            EXPECT_EQ(fnt::heap::stop(), expected) << tmpl << " into " << size;
        }
    }
    std::free(ctx->event_name);
    std::free(ctx->trigger);
    std::free(ctx);
}

// A dynamic text's nested call: its scratch buffer is on the stack while the
// room behind the text so far is up to 1024 bytes.
TEST(Allocations, NestedDynamicTextOnlyForLargeRoom) {
    setenv("TZ", "UTC", 1);
    sc_stub_clear();
    sc_stub_set_text("DYNAMIC_TEXT_IS_IND1", "DYNAMIC_TEXT", "Gate #v %H");
    formatname_context *ctx = formatname_new("motion", "1", nullptr, nullptr);
    ASSERT_NE(ctx, nullptr);
    struct timeval when = {1700000000, 250000};
    const struct {
        size_t size;
        size_t allocations;
    } cases[] = {{256, 0}, {1024, 0}, {1030, 1}, {4096, 1}, {8192, 2}};
    char first[64];
    formatstring(first, sizeof first, "#D1", ctx, &when);
    for (const auto &c : cases) {
        std::vector<char> dst(c.size);
        fnt::heap::start();
        const int n = formatstring(dst.data(), c.size, "ab#D1", ctx, &when);
        EXPECT_EQ(fnt::heap::stop(), c.allocations) << c.size;
        EXPECT_STREQ(dst.data(), "abGate 1 22") << c.size;
        EXPECT_EQ(n, 11);
    }
    formatname_free(ctx);
}

// Device data is read into the call's own state and stack buffers; the
// context's caches allocate on their first fill only.
TEST(Allocations, NoneWithDeviceData) {
    setenv("TZ", "UTC", 1);
    fnt::test_root root;
    fnt::fake_datacache device(root);
    device.set_sensor_data({1, 2, 28, 4000});
    device.set_sensor_limits({0, 10, 0, 10, -50, 500, 100, 100000});
    optics_record optics{};
    optics.optics_value = 4.5f;
    device.set_optics(optics);
    root.write("/etc/event_desc.list", "[EVENT_VALUES]\nstart=started\n[EVENT_DESCRIPTIONS]\nmotion=Motion %s\n");
    fnt::fake_interfaces({{"eth0", 0, AF_INET, "192.0.2.10"}});
    fnt::fake_hwaddr("eth0", {2, 0, 0, 0xab, 0xcd, 0xef});
    fnt::fake_hostname("camera");

    sc_stub_clear();
    sc_stub_set_float("PTZ_POSITION_IS1", "PAN_DEG", 12.5f);
    sc_stub_set_float("PTZ_POSITION_IS1", "TILT_DEG", -4.f);
    sc_stub_set_float("PTZ_POSITION_IS1", "ZOOM_MAG", 2.f);
    sc_stub_set_uint("PTZ_POSITION_IS1", "ZOOM_TERNO", 4200);
    sc_stub_set_text("PTZ_PRESET_IS1", "PRESET_NAME", "Entrance");
    sc_stub_set_int("PTZ_PRESET_IS1", "PRESET_NBR", 3);
    sc_stub_set_float("TEMPERATURE_0", "CELSIUS", 21.5f);
    sc_stub_set_float("TEMPERATURE_0", "FAHRENHEIT", 70.7f);
    sc_stub_set_int("IMAGE TEMPERATURE", "CELSIUS", 35);
    sc_stub_set_int("IMAGE TEMPERATURE", "FAHRENHEIT", 95);
    sc_stub_set_int("AREA TEMPERATURES", "LEN", 1);
    const int32_t area[2] = {1, 30};
    sc_stub_set_bytes("AREA TEMPERATURES", "\x01", area, sizeof area);
    sc_stub_set_text("FAN_0", "FAN STATUS", "running");
    sc_stub_set_text("DN_IS1", "DAYNIGHT", "day");
    sc_stub_set_text("MQTT_TOPIC_1", "PAYLOAD", "{}");
    sc_stub_set_text("MQTT_TOPIC_1", "DATA", "ok");
    sc_stub_set_text("LENS", "INFO", "Wide");

    formatname_context *ctx = formatname_new("motion", "1", "M1/x", "door");
    ASSERT_NE(ctx, nullptr);
    const char *templates[] = {
        "#x #y #Z #z #p #P",
        "#TC1 #TF1 #JC #JF #JA1 #U1 #dn #XMP1 #XMD1",
        "#av #al #ah #gv #Gh #hv #lv #ln",
        "#i #M #m #n #E",
    };
    struct timeval when = {1700000000, 250000};
    char dst[256];
    for (const char *tmpl : templates) {
        // The first call fills the context's caches and lets the status
        // cache stand-in learn the groups.
        formatstring(dst, sizeof dst, tmpl, ctx, &when);
        fnt::heap::start();
        formatstring(dst, sizeof dst, tmpl, ctx, &when);
        EXPECT_EQ(fnt::heap::stop(), 0u) << tmpl << " gave " << dst;
    }
    formatname_free(ctx);
    fnt::reset_net_fakes();
}

}  // namespace
