// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The sequence cycle of one event, as a handler program runs it for each
// file: create the context (read the number under the lock), advance it,
// and end the context (write it back under the lock, durably), against the
// bare C library calls that any durable locked write of the number costs.
//
// The files lie below a scratch directory on the file system of the build
// tree, not in the camera's own "/var/run/event/".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "formatname.h"
#include "test_support.h"

namespace {

// The camera's run directories below a scratch root in the working
// directory, on the build tree's file system rather than a tmpfs.
struct scratch_root {
    fnt::test_root root{std::filesystem::current_path().string()};
    scratch_root() {
        root.mkdir("/var/run/event");
        root.mkdir("/etc/event");
    }
};

void sequence_cycle(benchmark::State &state) {
    scratch_root root;
    unsetenv("FORMATNAME_MAXSEQ");
    for (auto _ : state) {
        formatname_context *ctx =
            formatname_init_event_name("motion", "motion1", "1", nullptr, nullptr, nullptr, nullptr);
        if (ctx == nullptr) {
            state.SkipWithError("creation failed");
            return;
        }
        formatname_nextstring(ctx);
        formatname_exit(ctx);
    }
}
BENCHMARK(sequence_cycle)->UseRealTime();

// fopen, lockf, fprintf, fsync, fclose of the same number in a file of the
// same directory.
void sequence_baseline(benchmark::State &state) {
    scratch_root root;
    const std::string path = root.root.at("/var/run/event/baseline.seq");
    unsigned number = 1;
    for (auto _ : state) {
        FILE *f = std::fopen(path.c_str(), "w");
        if (f == nullptr) {
            state.SkipWithError("fopen failed");
            return;
        }
        if (lockf(fileno(f), F_LOCK, 0) != 0) state.SkipWithError("lockf failed");
        std::fprintf(f, "NUMBER=%u", ++number);
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
    }
}
BENCHMARK(sequence_baseline)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
