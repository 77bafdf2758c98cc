// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The formatname tool as a camera's shell script meets it: one whole
// process that names one file, against date(1) printing the same time
// stamp. Both are started with posix_spawn and waited for, their output
// thrown away; run with --benchmark_enable_random_interleaving=true so that
// the two take turns.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Starts argv[0] with its output on /dev/null and waits for it; false when
// it could not start or did not exit 0.
bool run(char *const argv[], const posix_spawn_file_actions_t *actions) {
    pid_t pid;
    if (posix_spawn(&pid, argv[0], actions, nullptr, argv, environ) != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void spawn_loop(benchmark::State &state, char *const argv[]) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!run(argv, &actions)) state.SkipWithError("the program did not run");
    for (auto _ : state) {
        if (!run(argv, &actions)) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

char date_path[] = "/bin/date";
char tool_path[] = FORMATNAME_TOOL_PATH;
char stamp[] = "+%Y%m%d_%H%M%S";
char tool_stamp[] = "%Y%m%d_%H%M%S";

void tool_floor(benchmark::State &state) {
    char *argv[] = {date_path, stamp, nullptr};
    spawn_loop(state, argv);
}

void tool_library(benchmark::State &state) {
    char *argv[] = {tool_path, tool_stamp, nullptr};
    spawn_loop(state, argv);
}

BENCHMARK(tool_floor)->Name("tool/floor")->UseRealTime();
BENCHMARK(tool_library)->Name("tool/library")->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
