// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The cost of naming one file, against the floor that no implementation
// can go below: the C library's own time formatting of the final text.
//
// Every measured case comes as a pair, the library's call and its floor,
// registered under one name with the suffixes "/floor" and "/library":
//
//   recorder   /var/cache/recorder/#e/%Y-%m-%d/%H%M%S.%v_#s.jpg, with an
//              explicit time (formatstring) and from a file name (formatname)
//   stamp      %Y%m%d_%H%M%S
//   length/N   N characters of mixed text, '%' codes and #e #s #S %v
//   floor      tzset + localtime_r + strftime of the raw text that the
//              template becomes for event "motion", file 1, 250 ms
//   devices    #x #y #Z #p #P #TC1 #JC #U1 #dn #D1 #XMP1 against the status
//              cache stand-in; its floor replays the status cache queries
//              that one expansion makes, recorded at set-up
//              (--device-template=TEXT: another template, a modifier alone)
//
// Run with --benchmark_enable_random_interleaving=true (scripts/bench.sh
// does): the repetitions of all cases then take turns within the process,
// so a drift of the shared machine falls on both sides of a pair alike.
//
// The library is linked as a camera program links it: libformatname.so.1.
// Each benchmark also reports "allocs": the heap allocations of one call,
// counted outside the timed loop.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <statuscache.h>
#include <statuscache_control.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "counting_malloc.h"
#include "device_values.h"
#include "formatname.h"

// ---- Recording the status cache queries -----------------------------------
// This program defines sc_get_group, so the library's calls land here first
// and go on to the stand-in. While recording, each query is kept (group,
// keys, sizes, kinds) for the replay. The replay calls the same wrapper, so
// both sides of the pair pay for it alike.
namespace {

using get_group_fn = int (*)(const char *, sc_item **, int);

get_group_fn next_get_group() {
    static get_group_fn next = reinterpret_cast<get_group_fn>(dlsym(RTLD_NEXT, "sc_get_group"));
    return next;
}

struct recorded_item {
    std::string key;
    uint64_t size;
    int32_t kind;
};
struct recorded_query {
    std::string group;
    std::vector<recorded_item> items;
};
bool recording = false;
std::vector<recorded_query> recorded;

}  // namespace

extern "C" int sc_get_group(const char *group, sc_item **items, int flags) {
    if (recording) {
        recorded_query q{group, {}};
        for (sc_item **p = items; *p != nullptr; ++p) q.items.push_back({(*p)->key, (*p)->size, (*p)->kind});
        recorded.push_back(std::move(q));
    }
    return next_get_group()(group, items, flags);
}

namespace {

const struct timeval event_time = {1700000000, 250000};

// The time zone matters to localtime_r's cost; pin one for every run.
struct fixed_zone {
    fixed_zone() { setenv("TZ", "UTC", 1); tzset(); }
} zone;

// What the floor does with a raw text: exactly what the engine's last step
// cannot avoid.
size_t floor_format(char *out, size_t size, const char *raw) {
    tzset();
    struct tm local;
    time_t seconds = event_time.tv_sec;
    localtime_r(&seconds, &local);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return std::strftime(out, size, raw, &local);
#pragma GCC diagnostic pop
}

// A template and the raw text it becomes before time formatting, for the
// context "motion", sequence number 1, at event_time. The set-up checks
// that the floor and the library give the same bytes.
struct time_case {
    std::string tmpl;
    std::string raw;
};

time_case recorder_case() {
    return {"/var/cache/recorder/#e/%Y-%m-%d/%H%M%S.%v_#s.jpg",
            "/var/cache/recorder/motion/%Y-%m-%d/%H%M%S.250_00001.jpg"};
}

time_case stamp_case() { return {"%Y%m%d_%H%M%S", "%Y%m%d_%H%M%S"}; }

// Mixed text, '%' codes and modifiers, repeated up to `length` characters
// of template; a piece that would pass the length is cut back to plain
// text, so the template is exactly `length` characters long.
time_case length_case(size_t length) {
    struct piece {
        const char *tmpl;
        const char *raw;
    };
    static const piece pieces[] = {
        {"/rec/", "/rec/"}, {"%Y", "%Y"}, {"-", "-"}, {"%m", "%m"}, {"-", "-"}, {"%d", "%d"},
        {"_cam_", "_cam_"}, {"#e", "motion"}, {"_", "_"}, {"%H%M%S", "%H%M%S"}, {".", "."},
        {"%v", "250"}, {"_", "_"}, {"#s", "00001"}, {"_file_", "_file_"}, {"#S", "0000000001"},
        {".jpg ", ".jpg "}, {"%a %b", "%a %b"}, {" ", " "},
    };
    time_case c;
    for (size_t i = 0; c.tmpl.size() < length; i = (i + 1) % (sizeof pieces / sizeof pieces[0])) {
        const piece &p = pieces[i];
        if (c.tmpl.size() + std::strlen(p.tmpl) > length) {
            size_t rest = length - c.tmpl.size();
            c.tmpl.append(rest, 'x');
            c.raw.append(rest, 'x');
            break;
        }
        c.tmpl += p.tmpl;
        c.raw += p.raw;
    }
    return c;
}

// The destination of a case: 256 bytes, as a recorder passes, or room for
// a long template's text. Its size is the scratch buffer's too: up to 4096
// bytes it lies on the stack, beyond that on the heap.
size_t out_size(const time_case &c) { return std::max<size_t>(256, 4 * c.tmpl.size()); }

// One measured case: set up once, then `run` names one file. A case that
// cannot be set up says why in `error`.
struct prepared {
    std::function<void()> run;
    std::string error;
    int allocations_expected = -1;
};
using preparer = std::function<prepared()>;

prepared floor_case(const time_case &c) {
    auto out = std::make_shared<std::vector<char>>(out_size(c));
    return {[c, out] {
                size_t n = floor_format(out->data(), out->size(), c.raw.c_str());
                benchmark::DoNotOptimize(n);
                benchmark::DoNotOptimize(out->data());
            },
            {}};
}

// Keeps a context alive for as long as a case's runner lives.
std::shared_ptr<formatname_context> motion_context(const char *video_source = nullptr) {
    return {formatname_new("motion", video_source, nullptr, nullptr), formatname_free};
}

prepared formatstring_case(const time_case &c) {
    auto ctx = motion_context();
    if (!ctx) return {{}, "formatname_new returned null"};
    auto out = std::make_shared<std::vector<char>>(out_size(c));
    std::vector<char> floor(out_size(c));
    int n = formatstring(out->data(), out->size(), c.tmpl.c_str(), ctx.get(), &event_time);
    size_t m = floor_format(floor.data(), floor.size(), c.raw.c_str());
    // Both sides must produce the same text, or the pair compares
    // different work.
    if (n <= 0 || static_cast<size_t>(n) != m || std::memcmp(out->data(), floor.data(), m) != 0)
        return {{}, "the floor's raw text does not give the library's result"};
    return {[c, ctx, out] {
                int k = formatstring(out->data(), out->size(), c.tmpl.c_str(), ctx.get(), &event_time);
                benchmark::DoNotOptimize(k);
                benchmark::DoNotOptimize(out->data());
            },
            {}};
}

prepared formatname_case() {
    auto ctx = motion_context();
    if (!ctx) return {{}, "formatname_new returned null"};
    auto out = std::make_shared<std::vector<char>>(256);
    std::string tmpl = recorder_case().tmpl;
    return {[tmpl, ctx, out] {
                int n = formatname(out->data(), out->size(), tmpl.c_str(), ctx.get(),
                                   "/var/cache/recorder/motion/1700000000:250000");
                benchmark::DoNotOptimize(n);
                benchmark::DoNotOptimize(out->data());
            },
            {}};
}

// What an overlay or an uploader names with device data: every value comes
// from the status cache stand-in, as it would from the camera's service.
void load_device_values() {
    static const bench_device_setters setters = {sc_stub_clear, sc_stub_set_float, sc_stub_set_uint, sc_stub_set_int,
                                                 sc_stub_set_text};
    bench_load_device_values(&setters);
}

// --device-template=TEXT puts another template into the devices pair (one
// modifier at a time shows what each costs beyond its query).
const char *device_template = bench_device_template;

prepared devices_library() {
    load_device_values();
    auto ctx = motion_context("1");
    if (!ctx) return {{}, "formatname_new returned null"};
    auto out = std::make_shared<std::vector<char>>(256);
    // "#D1" expands its text in a nested call, into the call's scratch
    // buffer on the stack: no allocation in all.
    return {[ctx, out] {
                int n = formatstring(out->data(), out->size(), device_template, ctx.get(), &event_time);
                benchmark::DoNotOptimize(n);
                benchmark::DoNotOptimize(out->data());
            },
            {}};
}

// The same queries, made directly: the group names as literals, the
// requests built as a caller of the client library builds them, into
// buffers of the sizes the library asks for.
prepared devices_floor() {
    load_device_values();
    {
        auto ctx = motion_context("1");
        if (!ctx) return {{}, "formatname_new returned null"};
        char out[256];
        recorded.clear();
        recording = true;
        formatstring(out, sizeof out, device_template, ctx.get(), &event_time);
        recording = false;
    }
    struct replay {
        std::vector<recorded_query> queries;
        std::vector<std::vector<char>> buffers;
        std::vector<sc_item> items;
        std::vector<sc_item *> list;
    };
    auto r = std::make_shared<replay>();
    r->queries = recorded;
    size_t most = 0;
    uint64_t largest = 0;
    for (const recorded_query &q : r->queries) {
        most = std::max(most, q.items.size());
        for (const recorded_item &i : q.items) largest = std::max(largest, i.size);
    }
    r->buffers.assign(most, std::vector<char>(largest));
    r->items.resize(most);
    r->list.resize(most + 1);
    return {[r] {
                for (const recorded_query &q : r->queries) {
                    size_t n = q.items.size();
                    for (size_t i = 0; i < n; ++i) {
                        r->items[i] = sc_item{q.items[i].key.c_str(), q.items[i].size, r->buffers[i].data(),
                                              q.items[i].kind};
                        r->list[i] = &r->items[i];
                    }
                    r->list[n] = nullptr;
                    int written = sc_get_group(q.group.c_str(), r->list.data(), 0);
                    benchmark::DoNotOptimize(written);
                }
            },
            {}};
}

// Every case, by name: the pairs "X/floor" and "X/library".
std::vector<std::pair<std::string, preparer>> all_cases() {
    std::vector<std::pair<std::string, preparer>> cases = {
        {"recorder/floor", [] { return floor_case(recorder_case()); }},
        {"recorder/library", [] { return formatstring_case(recorder_case()); }},
        {"recorder/formatname", [] { return formatname_case(); }},
        {"stamp/floor", [] { return floor_case(stamp_case()); }},
        {"stamp/library", [] { return formatstring_case(stamp_case()); }},
    };
    for (size_t n : {100, 300, 1000, 4000}) {
        std::string name = "length/" + std::to_string(n);
        cases.push_back({name + "/floor", [n] { return floor_case(length_case(n)); }});
        cases.push_back({name + "/library", [n] { return formatstring_case(length_case(n)); }});
    }
    cases.push_back({"devices/floor", devices_floor});
    cases.push_back({"devices/library", devices_library});
    return cases;
}

void measure(benchmark::State &state, const preparer &prepare, bool library) {
    prepared p = prepare();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    if (library) {
        // The heap allocations of one call, after a first call that fills
        // whatever the process keeps (the time zone, the context's caches).
        p.run();
        constexpr int calls = 64;
        fnt::heap::start();
        for (int i = 0; i < calls; ++i) p.run();
        state.counters["allocs"] = static_cast<double>(fnt::heap::stop()) / calls;
    }
    for (auto _ : state) p.run();
}

// --probe=NAME --iterations=N runs one case N times and nothing else, for
// an instruction count under callgrind (scripts/bench.sh subtracts a run
// of 0 iterations, which leaves the set-up out).
int probe(const std::string &name, long iterations) {
    for (auto &[case_name, prepare] : all_cases()) {
        if (case_name != name) continue;
        prepared p = prepare();
        if (!p.error.empty()) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), p.error.c_str());
            return 1;
        }
        p.run();
        for (long i = 0; i < iterations; ++i) p.run();
        return 0;
    }
    std::fprintf(stderr, "no case named %s\n", name.c_str());
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    std::string probe_name;
    long iterations = 0;
    // This program's own options, taken out before the benchmark library
    // reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--probe=", 0) == 0)
            probe_name = a.substr(8);
        else if (a.rfind("--iterations=", 0) == 0)
            iterations = std::strtol(a.c_str() + 13, nullptr, 10);
        else if (a.rfind("--device-template=", 0) == 0)
            device_template = argv[i] + 18;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (!probe_name.empty()) return probe(probe_name, iterations);

    for (auto &[name, prepare] : all_cases()) {
        bool library = name.size() < 6 || name.compare(name.size() - 6, 6, "/floor") != 0;
        benchmark::RegisterBenchmark(name.c_str(), [prepare = prepare, library](benchmark::State &state) {
            measure(state, prepare, library);
        });
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
