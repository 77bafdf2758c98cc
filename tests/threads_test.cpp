// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// A threaded host: several threads expand their own contexts at once, with
// every kind of modifier that reads shared state (the time zone, the status
// cache, the network identity, the event description file, `ignored`),
// while others ask for the modifier list and the day/night state. Every
// name comes out as it does on one thread. Built with ThreadSanitizer by
// the test command, where any data race fails it.
#include <statuscache_control.h>
#include <sys/time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fake_net.h"
#include "formatname.h"
#include "test_support.h"

namespace {

constexpr int expanding_threads = 8;
constexpr int expansions = 10000;

const char *const template_text =
    "/rec/#e/%Y-%m-%d/%H%M%S.%v_#t_#w_#v_#i_#M_#n_[#E]_#P#p_#x#y#Z#z_#TC1#TF1_#JC_#U1_#dn_#D2_#XMP1|#S";

class Threads : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        sc_stub_clear();
        sc_stub_set_text("PTZ_PRESET_IS1", "PRESET_NAME", "Entrance");
        sc_stub_set_int("PTZ_PRESET_IS1", "PRESET_NBR", 3);
        sc_stub_set_float("PTZ_POSITION_IS1", "PAN_DEG", -45.5f);
        sc_stub_set_float("PTZ_POSITION_IS1", "TILT_DEG", 12.25f);
        sc_stub_set_float("PTZ_POSITION_IS1", "ZOOM_MAG", 2.5f);
        sc_stub_set_uint("PTZ_POSITION_IS1", "ZOOM_TERNO", 3200);
        sc_stub_set_float("TEMPERATURE_0", "CELSIUS", 38.5f);
        sc_stub_set_float("TEMPERATURE_0", "FAHRENHEIT", 101.3f);
        sc_stub_set_int("IMAGE TEMPERATURE", "CELSIUS", 24);
        sc_stub_set_int("IMAGE TEMPERATURE", "FAHRENHEIT", 75);
        sc_stub_set_text("FAN_0", "FAN STATUS", "running");
        sc_stub_set_text("DN_IS1", "DAYNIGHT", "day");
        sc_stub_set_text("DYNAMIC_TEXT_IS_IND2", "DYNAMIC_TEXT", "Lobby #v");
        sc_stub_set_text("MQTT_TOPIC_1", "PAYLOAD", "open");
        sc_stub_set_text("MQTT_TOPIC_1", "DATA", "door/1");
        root.write("/etc/event_desc.list",
                   "[EVENT_VALUES]\nstart=started\nstop=stopped\n"
                   "[EVENT_DESCRIPTIONS]\nmotion=Motion %s in %s\n");
        fnt::reset_net_fakes();
        fnt::fake_interfaces({{"lo", 0x8, 2, "127.0.0.1"}, {"eth0", 0x1, 2, "192.168.0.90"}});
        fnt::fake_hwaddr("eth0", {0x02, 0x00, 0x00, 0xab, 0xcd, 0xef});
        fnt::fake_hostname("camera-1");
    }
    void TearDown() override {
        fnt::reset_net_fakes();
        sc_stub_clear();
    }

    fnt::test_root root;
};

formatname_context *new_context() {
    formatname_context *ctx = formatname_new("motion", "1", "M1:/", "Door");
    return ctx;
}

// The name of one file: a claim from the context's memory, then the
// expansion. Empty when either failed.
std::string name_one(formatname_context *ctx, const struct timeval &when) {
    char dst[1024];
    if (!formatname_claim_sequence_number(ctx, nullptr)) return "";
    if (formatstring(dst, sizeof dst, template_text, ctx, &when) <= 0) return "";
    return dst;
}

TEST_F(Threads, ThreadsExpandTheirOwnContextsAtOnce) {
    const struct timeval when = {1700000000, 250000};

    // What one thread alone makes of the template, up to the number.
    formatname_context *alone = new_context();
    ASSERT_NE(alone, nullptr);
    std::string first = name_one(alone, when);
    formatname_free(alone);
    ASSERT_NE(first.find('|'), std::string::npos);
    const std::string fixed = first.substr(0, first.find('|') + 1);
    ASSERT_EQ(fixed,
              "/rec/motion/2023-11-14/221320.250_M1:/_Door_1_192.168.0.90_02:00:00:AB:CD:EF_camera-1_"
              "[Motion started in Door]_Entrance3_-45.50+12.252.53200_38.5 101.3 _24_running_day_Lobby 1_open|");

    std::atomic<int> running{expanding_threads};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < expanding_threads; ++t) {
        threads.emplace_back([&] {
            formatname_context *ctx = new_context();
            if (ctx == nullptr) {
                ++wrong;
            } else {
                for (int i = 1; i <= expansions; ++i) {
                    char number[16];
                    std::snprintf(number, sizeof number, "%010d", i);
                    if (name_one(ctx, when) != fixed + number) ++wrong;
                }
                formatname_exit(ctx);
            }
            --running;
        });
    }
    // Calls that need no context, on threads of their own.
    std::atomic<long> lists{0};
    threads.emplace_back([&] {
        while (running.load() > 0) {
            formatname_modifier *list = formatname_get_modifiers();
            if (list == nullptr || !list[0].listed) ++wrong;
            formatname_release_modifiers(list);
            ++lists;
        }
    });
    threads.emplace_back([&] {
        while (running.load() > 0) {
            char state[16];
            get_daynight(1, state, sizeof state);
            if (std::strcmp(state, "day") != 0) ++wrong;
        }
    });
    for (std::thread &th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(lists.load(), 0);
}

}  // namespace
