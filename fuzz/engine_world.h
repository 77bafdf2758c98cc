// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The world an engine fuzzing case runs in, read from the fuzzer's input
// in one fixed order: the destination size, the options, the event time,
// the context, the keep list, the status cache, the network identity, the
// data cache device, and last the template. The order is what the corpus
// was made with: reading a value at another place gives every committed
// input another meaning.
#pragma once

#include <statuscache_control.h>

#include <net/if.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "fake_datacache.h"
#include "fake_net.h"
#include "formatname.h"
#include "fuzz_input.h"
#include "test_support.h"

namespace fuzz {
namespace world_parts {

enum value_kind { text, int32, uint32, float32, pair };

struct slot {
    const char *group;
    const char *key;
    value_kind kind;
};

// The status cache values the modifiers read, for video sources 0 to 2,
// sensors and fans 0 and 1, a few areas, texts and topics.
inline const slot slots[] = {
    {"PTZ_PRESET_IS1", "PRESET_NAME", text},  {"PTZ_PRESET_IS1", "PRESET_NBR", int32},
    {"PTZ_PRESET_IS0", "PRESET_NAME", text},  {"PTZ_PRESET_IS0", "PRESET_NBR", int32},
    {"PTZ_POSITION_IS1", "PAN_DEG", float32}, {"PTZ_POSITION_IS1", "TILT_DEG", float32},
    {"PTZ_POSITION_IS1", "ZOOM_MAG", float32}, {"PTZ_POSITION_IS1", "ZOOM_TERNO", uint32},
    {"PTZ_POSITION_IS2", "PAN_DEG", float32}, {"PTZ_POSITION_IS2", "ZOOM_TERNO", uint32},
    {"FAN_0", "FAN STATUS", text},            {"FAN_1", "FAN STATUS", text},
    {"DN_IS1", "DAYNIGHT", text},             {"DN_IS0", "DAYNIGHT", text},
    {"TEMPERATURE_0", "CELSIUS", float32},    {"TEMPERATURE_0", "FAHRENHEIT", float32},
    {"TEMPERATURE_1", "CELSIUS", float32},    {"TEMPERATURE_1", "FAHRENHEIT", float32},
    {"IMAGE TEMPERATURE", "CELSIUS", int32},  {"IMAGE TEMPERATURE", "FAHRENHEIT", int32},
    {"AREA TEMPERATURES", "LEN", int32},      {"AREA TEMPERATURES", "\x01", pair},
    {"AREA TEMPERATURES", "\x02", pair},      {"AREA TEMPERATURES", "\x03", pair},
    {"DYNAMIC_TEXT_IS1", "DYNAMIC_TEXT", text}, {"DYNAMIC_TEXT_IS0", "DYNAMIC_TEXT", text},
    {"DYNAMIC_TEXT_IS_IND1", "DYNAMIC_TEXT", text}, {"DYNAMIC_TEXT_IS_IND12", "DYNAMIC_TEXT", text},
    {"MQTT_TOPIC_1", "PAYLOAD", text},        {"MQTT_TOPIC_1", "DATA", text},
    {"MQTT_TOPIC_12", "PAYLOAD", text},       {"MQTT_TOPIC_12", "DATA", text},
    {"LENS", "INFO", text},
};
constexpr size_t slot_count = sizeof slots / sizeof slots[0];

inline void fill_status_cache(fuzz::input &in) {
    sc_stub_clear();
    unsigned values = in.byte() % 24;
    for (unsigned i = 0; i < values; ++i) {
        const slot &s = slots[in.byte() % slot_count];
        switch (s.kind) {
        case text: {
            // Texts up to past the largest buffer, to fill every one of them.
            std::string t = in.text(255);
            if (in.flag()) t = std::string(1100, t.empty() ? 'x' : t[0]) + t;
            sc_stub_set_text(s.group, s.key, t.c_str());
            break;
        }
        case int32:
            sc_stub_set_int(s.group, s.key, static_cast<int32_t>(in.u32()));
            break;
        case uint32:
            sc_stub_set_uint(s.group, s.key, in.u32());
            break;
        case float32: {
            uint32_t bits = in.u32();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            sc_stub_set_float(s.group, s.key, f);
            break;
        }
        case pair: {
            int32_t p[2] = {static_cast<int32_t>(in.u32()), static_cast<int32_t>(in.u32())};
            sc_stub_set_bytes(s.group, s.key, p, sizeof p);
            break;
        }
        }
    }
    unsigned forced = in.byte() % 4;
    for (unsigned i = 0; i < forced; ++i) {
        const slot &s = slots[in.byte() % slot_count];
        sc_stub_force_count(s.group, static_cast<int8_t>(in.byte()));
    }
}

inline void fill_data_cache(fuzz::input &in, fnt::fake_datacache &device) {
    uint8_t present = in.byte();
    if (present & 1) {
        sensor_data_record r;
        for (int32_t *v : {&r.int_first, &r.int_second, &r.tenths, &r.microseconds})
            *v = static_cast<int32_t>(in.u32());
        device.set_sensor_data(r);
    }
    if (present & 2) {
        sensor_limits_record r;
        int32_t *v = &r.int_first_low;
        for (int i = 0; i < 8; ++i) v[i] = static_cast<int32_t>(in.u32());
        device.set_sensor_limits(r);
    }
    if (present & 4) {
        optics_record r{};
        uint32_t bits = in.u32();
        std::memcpy(&r.optics_value, &bits, sizeof bits);
        device.set_optics(r);
    }
    if (present & 8) device.fail_reads("sensor_data", (present & 16) ? EAGAIN : EIO);
    if (present & 32) device.set_lookup_result("optics", -1);
    if (present & 64) device.remove_device();
}

// The network identity: an interface list in any order, a hardware
// address for eth0 or none, a host name or a failing gethostname().
inline void fill_network(fuzz::input &in) {
    static const char *const addresses[] = {"127.0.0.1", "192.0.2.10", "169.254.3.4", "10.1.2.3",
                                            "::1", "fe80::1", "2001:db8::5", "2001:db8::6"};
    fnt::reset_net_fakes();
    const uint8_t choice = in.byte();
    if (choice & 1) {
        fnt::fake_interfaces_fail(ENOMEM);
    } else {
        std::vector<fnt::fake_ifaddr> list;
        unsigned entries = in.byte() % 6;
        for (unsigned i = 0; i < entries; ++i) {
            uint8_t b = in.byte();
            const char *address = addresses[b % 8];
            int family = (b & 64) ? AF_UNSPEC : (std::strchr(address, ':') ? AF_INET6 : AF_INET);
            list.push_back({(b & 8) ? "lo" : "eth0", (b & 8) ? IFF_LOOPBACK : 0u, family, address});
        }
        fnt::fake_interfaces(std::move(list));
    }
    if (choice & 2) {
        fnt::fake_no_hwaddr();
    } else {
        std::array<uint8_t, 6> mac;
        for (uint8_t &b : mac) b = in.byte();
        fnt::fake_hwaddr("eth0", mac);
    }
    if (choice & 4)
        fnt::fake_hostname_fail(ENAMETOOLONG);
    else
        fnt::fake_hostname((choice & 8) ? std::string(300, 'h') : in.text(64));
}

inline char *copy_or_null(fuzz::input &in, size_t max) {
    if (!in.flag()) return nullptr;
    return strdup(in.text(max).c_str());
}

}  // namespace world_parts

// One case: what the call gets, and the fakes it meets while the case
// lives. `ready` is false when no context could be made (nothing to run).
class engine_world {
public:
    engine_world(input &in, const fnt::test_root &root) : device(root) {
        using namespace world_parts;
        dst_size = 1 + in.u16() % 512;
        options = in.byte();

        switch (options & 7) {
        case 0: break;
        case 1: when = &when_value; break;
        case 2: when_value.tv_sec = -static_cast<time_t>(in.u32()); when = &when_value; break;
        case 3: when_value.tv_sec = static_cast<time_t>(in.u64()); when = &when_value; break;
        case 5: {
            // The edges of what local time can give: four-digit years, and
            // the last years before tm_year runs out; with a 32-bit time_t,
            // the last seconds before 2038.
            static const int64_t wide_edges[] = {253402300799, 253402300800, 67767976233532799,
                                                 67767976233532800, 67768036191676799, 67768036191676800};
            static const int64_t narrow_edges[] = {2147483646, 2147483647, -2147483647 - 1, 1, 0, -1};
            const int64_t *edges = sizeof(time_t) >= 8 ? wide_edges : narrow_edges;
            when_value.tv_sec = static_cast<time_t>(edges[in.byte() % 6]);
            when = &when_value;
            break;
        }
        default: when_value.tv_sec = static_cast<time_t>(in.u32()); when = &when_value; break;
        }
        when_value.tv_usec = static_cast<suseconds_t>(static_cast<int32_t>(in.u32()) % 2000000);

        if (!(options & 8)) {
            ctx = formatname_new("event", nullptr, nullptr, nullptr);
            if (ctx == nullptr) return;
            std::free(ctx->event_name);
            ctx->event_name = copy_or_null(in, 64);
            ctx->trigger = copy_or_null(in, 64);
            ctx->motion_window = copy_or_null(in, 32);
            ctx->user_string = copy_or_null(in, 64);
            ctx->action_start_time = copy_or_null(in, 32);
            ctx->ptz_preset = copy_or_null(in, 32);
            ctx->mac_address = copy_or_null(in, 24);
            ctx->sequence_number = in.u32();
            ctx->max_sequence_number = in.u32();
            ctx->video_source = in.byte() % 4;
            ctx->c_value = in.u32();
            ctx->r_value = in.f64();
            ctx->b_value = in.u64();
        }
        with_keep = options & 16;
        if (with_keep) keep = in.text(6);

        fill_status_cache(in);
        fill_network(in);
        fill_data_cache(in, device);

        tmpl = in.rest();
        file_name = "dir/" + std::to_string(when_value.tv_sec) + ":0";
        ready = true;
    }
    ~engine_world() { formatname_free(ctx); }
    engine_world(const engine_world &) = delete;
    engine_world &operator=(const engine_world &) = delete;

    // formatname() with the file name instead of formatstring_full().
    bool by_file_name() const { return (options & 32) && ctx != nullptr; }
    const char *keep_list() const { return with_keep ? keep.c_str() : nullptr; }

    bool ready = false;
    size_t dst_size = 0;
    uint8_t options = 0;
    struct timeval when_value = {0, 0};
    const struct timeval *when = nullptr;
    formatname_context *ctx = nullptr;
    bool with_keep = false;
    std::string keep;
    std::string tmpl;
    std::string file_name;
    fnt::fake_datacache device;
};

}  // namespace fuzz
