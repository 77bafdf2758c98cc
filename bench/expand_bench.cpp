// The cost of naming one file, against the floor that no implementation
// can go below: the C library's own time formatting of the final text.
//
//   floor        tzset + localtime_r + strftime of the raw text that the
//                template becomes for event "motion", file 1, 250 ms
//   formatstring the template with an explicit time
//   formatname   the template with the time taken from a file name
//   devices      a template of PTZ, temperature, fan, day/night, dynamic
//                text and MQTT modifiers against the status cache stand-in
//
// The library is linked as a camera program links it: libformatname.so.1.
// Each benchmark also reports "allocs": the heap allocations of one call,
// counted outside the timed loop.
#include <benchmark/benchmark.h>
#include <statuscache_control.h>

#include <cstdlib>
#include <ctime>

#include "counting_malloc.h"
#include "formatname.h"

// The allocation counter leaves out what test fakes allocate; there are
// none here.
namespace fnt {
thread_local int fake_depth = 0;
}

namespace {

constexpr const char recorder_template[] = "/var/cache/recorder/#e/%Y-%m-%d/%H%M%S.%v_#s.jpg";
constexpr const char recorder_raw[] = "/var/cache/recorder/motion/%Y-%m-%d/%H%M%S.250_00001.jpg";
constexpr const char recorder_file[] = "/var/cache/recorder/motion/1700000000:250000";
const struct timeval event_time = {1700000000, 250000};

// The time zone matters to localtime_r's cost; pin one for every run.
struct fixed_zone {
    fixed_zone() { setenv("TZ", "UTC", 1); tzset(); }
} zone;

void floor_strftime(benchmark::State &state) {
    char out[256];
    for (auto _ : state) {
        tzset();
        struct tm local;
        time_t seconds = event_time.tv_sec;
        localtime_r(&seconds, &local);
        size_t n = std::strftime(out, sizeof out, recorder_raw, &local);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(floor_strftime);

// The heap allocations of one call of f, after a first call that fills
// whatever the process keeps (the time zone, the context's caches).
template <typename F>
void count_allocations(benchmark::State &state, F f) {
    f();
    constexpr int calls = 64;
    fnt::heap::start();
    for (int i = 0; i < calls; ++i) f();
    state.counters["allocs"] = static_cast<double>(fnt::heap::stop()) / calls;
}

formatname_context *motion_context(benchmark::State &state) {
    formatname_context *ctx = formatname_new("motion", nullptr, nullptr, nullptr);
    if (ctx == nullptr) state.SkipWithError("formatname_new returned null");
    return ctx;
}

void expand_formatstring(benchmark::State &state) {
    formatname_context *ctx = motion_context(state);
    if (ctx == nullptr) return;
    char out[256];
    count_allocations(state, [&] { formatstring(out, sizeof out, recorder_template, ctx, &event_time); });
    for (auto _ : state) {
        int n = formatstring(out, sizeof out, recorder_template, ctx, &event_time);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out);
    }
    formatname_free(ctx);
}
BENCHMARK(expand_formatstring);

void expand_formatname(benchmark::State &state) {
    formatname_context *ctx = motion_context(state);
    if (ctx == nullptr) return;
    char out[256];
    count_allocations(state, [&] { formatname(out, sizeof out, recorder_template, ctx, recorder_file); });
    for (auto _ : state) {
        int n = formatname(out, sizeof out, recorder_template, ctx, recorder_file);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out);
    }
    formatname_free(ctx);
}
BENCHMARK(expand_formatname);

// What an overlay or an uploader names with device data: every value comes
// from the status cache stand-in, as it would from the camera's service.
void load_device_values() {
    sc_stub_clear();
    sc_stub_set_float("PTZ_POSITION_IS1", "PAN_DEG", 12.5f);
    sc_stub_set_float("PTZ_POSITION_IS1", "TILT_DEG", -4.25f);
    sc_stub_set_float("PTZ_POSITION_IS1", "ZOOM_MAG", 2.0f);
    sc_stub_set_uint("PTZ_POSITION_IS1", "ZOOM_TERNO", 4200);
    sc_stub_set_text("PTZ_PRESET_IS1", "PRESET_NAME", "Entrance");
    sc_stub_set_int("PTZ_PRESET_IS1", "PRESET_NBR", 3);
    sc_stub_set_float("TEMPERATURE_0", "CELSIUS", 21.5f);
    sc_stub_set_float("TEMPERATURE_0", "FAHRENHEIT", 70.7f);
    sc_stub_set_int("IMAGE TEMPERATURE", "CELSIUS", 35);
    sc_stub_set_int("IMAGE TEMPERATURE", "FAHRENHEIT", 95);
    sc_stub_set_text("FAN_0", "FAN STATUS", "running");
    sc_stub_set_text("DN_IS1", "DAYNIGHT", "day");
    sc_stub_set_text("DYNAMIC_TEXT_IS_IND1", "DYNAMIC_TEXT", "Gate #v");
    sc_stub_set_text("MQTT_TOPIC_1", "PAYLOAD", "{\"door\":\"open\"}");
    sc_stub_set_text("MQTT_TOPIC_1", "DATA", "open");
}

void expand_devices(benchmark::State &state) {
    load_device_values();
    formatname_context *ctx = formatname_new("motion", "1", nullptr, nullptr);
    if (ctx == nullptr) {
        state.SkipWithError("formatname_new returned null");
        return;
    }
    const char *tmpl = "#x #y #Z #p #P #TC1 #JC #U1 #dn #D1 #XMP1";
    char out[256];
    // "#D1" expands its text in a nested call with a scratch buffer of its
    // own: two allocations in all.
    count_allocations(state, [&] { formatstring(out, sizeof out, tmpl, ctx, &event_time); });
    for (auto _ : state) {
        int n = formatstring(out, sizeof out, tmpl, ctx, &event_time);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out);
    }
    formatname_free(ctx);
}
BENCHMARK(expand_devices);

}  // namespace

BENCHMARK_MAIN();
