// The cost of naming one file, against the floor that no implementation
// can go below: the C library's own time formatting of the final text.
//
//   floor        tzset + localtime_r + strftime of the raw text that the
//                template becomes for event "motion", file 1, 250 ms
//   formatstring the template with an explicit time
//   formatname   the template with the time taken from a file name
//
// The library is linked as a camera program links it: libformatname.so.1.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

#include "formatname.h"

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

formatname_context *motion_context(benchmark::State &state) {
    formatname_context *ctx = formatname_new("motion", nullptr, nullptr, nullptr);
    if (ctx == nullptr) state.SkipWithError("formatname_new returned null");
    return ctx;
}

void expand_formatstring(benchmark::State &state) {
    formatname_context *ctx = motion_context(state);
    if (ctx == nullptr) return;
    char out[256];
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
    for (auto _ : state) {
        int n = formatname(out, sizeof out, recorder_template, ctx, recorder_file);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out);
    }
    formatname_free(ctx);
}
BENCHMARK(expand_formatname);

}  // namespace

BENCHMARK_MAIN();
