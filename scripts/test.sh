#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Builds libformatname and runs every test, twice: a normal build and one
# with AddressSanitizer and UndefinedBehaviorSanitizer. The normal build's
# tests run once more as an ordinary user (nobody) when the script runs as
# root. Where clang is
# present, also the thread tests with ThreadSanitizer and the fuzzers. The
# benchmarks' instruction counts are compared with their baseline.
# Installs the Debian packages it needs when they are missing. Exits
# non-zero on any failure.
#
#   bash scripts/test.sh
#
# Build trees: build/, build-asan/, build-tsan/ and build-fuzz/ in the
# source tree. JOBS overrides the parallelism (default: the number of
# processors).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh

ensure_packages cmake g++ make pkg-config googletest libgtest-dev libgmock-dev \
    libbenchmark-dev libglib2.0-dev libjson-c-dev clang iproute2 mount util-linux binutils python3 valgrind abigail-tools \
    groff-base man-db reuse gettext \
    lighttpd chromium fonts-droid-fallback
# The example programs and the components their tests run them against:
# GStreamer with its base and good plugins, textoverlay (gstreamer1.0-x)
# and a font for it, libcurl, and vsftpd.
ensure_packages libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base \
    gstreamer1.0-plugins-good gstreamer1.0-x fonts-dejavu-core libcurl4-openssl-dev vsftpd
# The configuration page's browser test drives chromium with puppeteer-core
# from npm (it downloads no browser). A machine may have node from another
# source; Debian's packages only where there is none.
command -v node >/dev/null 2>&1 || ensure_packages nodejs
command -v npm >/dev/null 2>&1 || ensure_packages npm
(cd examples/config-page/test && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
# libFuzzer and clang's sanitizer runtimes are only recommended by clang,
# and come in a package named after its major version.
clang_major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n1)
[[ -n $clang_major ]] && ensure_packages "libclang-rt-$clang_major-dev"

jobs=${JOBS:-$(nproc)}
started=$SECONDS

# Every file says its license and copyright, in itself or in .reuse/dep5.
echo "== reuse lint"
reuse_log=$(mktemp)
if ! reuse lint >"$reuse_log" 2>&1; then
    cat "$reuse_log"
    echo "== reuse lint failed: a file without its SPDX lines"
    exit 1
fi
tail -n 1 "$reuse_log"; rm -f "$reuse_log"

build_and_test() {
    local dir=$1
    shift
    echo "== $dir: configure $*"
    cmake -S . -B "$dir" "$@"
    echo "== $dir: build"
    cmake --build "$dir" -j "$jobs"
    echo "== $dir: test"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" | tee "$dir/ctest.log"
    local ran
    ran=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$dir/ctest.log")
    tests_run=$((tests_run + ${ran:-0}))
}
tests_run=0

# The normal build also builds the benchmarks. They are not timed (timings
# on a shared machine mean nothing); their instruction counts, which do not
# vary, are compared with the committed baseline (bench/README.md).
# Debian's python3 (ensured above): the run as an ordinary user cannot
# start a python3 that comes first on root's PATH from below /root.
build_and_test build -DFORMATNAME_PYTHON=/usr/bin/python3

# ---- The suite as an ordinary user ---------------------------------------
# Build daemons and developers run the tests as an ordinary user, whom
# file modes stop where they do not stop root. The normal build's tests
# run once more as nobody (or a user made for it), on the tree as root
# built it, which that user may read but not write: only CTest's log
# folder is the user's, and its home and temporary folder are a scratch
# folder. What needs root, namespaces or a second user skips, saying so.
run_as_ordinary_user() {
    local dir=build user=nobody scratch ran
    if [[ $(id -u) != 0 ]]; then
        echo "== $dir: the tests ran as $(id -un), an ordinary user, already"
        return 0
    fi
    if ! id -u "$user" >/dev/null 2>&1; then
        user=formatname-test
        id -u "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
    fi
    local as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
    if ! "${as_user[@]}" test -r "$dir/CTestTestfile.cmake" -a -r CMakeLists.txt; then
        echo "== $user cannot read $PWD and $dir: the tests as an ordinary user need a tree that others may read"
        return 1
    fi
    scratch=$(mktemp -d)
    mkdir -p "$dir/Testing/Temporary"
    chown -R "$user" "$scratch" "$dir/Testing"
    echo "== $dir: test as $user"
    "${as_user[@]}" env HOME="$scratch" TMPDIR="$scratch" \
        ctest --test-dir "$dir" --output-on-failure -j "$jobs" | tee "$dir/ctest-$user.log"
    chown -R "$(id -u):$(id -g)" "$dir/Testing"
    rm -rf "$scratch"
    ran=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$dir/ctest-$user.log")
    tests_run=$((tests_run + ${ran:-0}))
}
run_as_ordinary_user

echo "== build: instruction counts of the benchmark cases"
guard_started=$SECONDS
JOBS=$jobs bash scripts/bench.sh --check build
echo "== build: instruction counts compared in $((SECONDS - guard_started))s"
build_and_test build-asan -DFORMATNAME_SANITIZE=ON -DFORMATNAME_BENCHMARKS=OFF

# ---- ThreadSanitizer -------------------------------------------------------
# Where clang is present, the tests of a threaded host are built with
# ThreadSanitizer and run: only those targets, to keep the run short. Any
# report fails the run. GLib's slice allocator gives false reports under
# the sanitizer, so GLib allocates with malloc here.
run_thread_sanitizer() {
    local dir=build-tsan
    if ! command -v clang++ >/dev/null 2>&1; then
        echo "== thread sanitizer: no clang, skipped"
        return 0
    fi
    echo "== $dir: configure and build the thread tests with clang and ThreadSanitizer"
    CC=clang CXX=clang++ cmake -S . -B "$dir" -DFORMATNAME_THREAD_SANITIZER=ON -DFORMATNAME_BENCHMARKS=OFF
    cmake --build "$dir" -j "$jobs" --target threads_test sequence_claim_stress_test statuscache_standin_test \
        log_hook_test language_test
    echo "== $dir: test"
    local -x G_SLICE=always-malloc TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}"
    "$dir/tests/threads_test"
    "$dir/tests/sequence_claim_stress_test" --gtest_filter='*ThreadsOfOneProgram*:*SecondThread*'
    "$dir/tests/statuscache_standin_test" --gtest_filter='*Threads*'
    "$dir/tests/log_hook_test" --gtest_filter='*Threads*'
    "$dir/tests/language_test" --gtest_filter='*Threads*'
}
run_thread_sanitizer

# ---- Fuzzers --------------------------------------------------------------
# Where clang is present, each libFuzzer target in fuzz/ is built with the
# sanitizers and run for a bounded time over its seed corpus
# (fuzz/corpus/<name>/ for fuzz/<name>_fuzzer.cpp). FUZZ_SECONDS sets the
# time per target. The replay of every corpus file already ran as a test in
# both builds above.
run_fuzzers() {
    local dir=build-fuzz seconds=${FUZZ_SECONDS:-60} target name corpus work dirs
    if ! command -v clang++ >/dev/null 2>&1; then
        echo "== fuzzers: no clang, skipped"
        return 0
    fi
    if ! compgen -G 'fuzz/*_fuzzer.cpp' >/dev/null; then
        echo "== fuzzers: none yet"
        return 0
    fi
    echo "== $dir: configure and build the fuzzers with clang"
    CC=clang CXX=clang++ cmake -S . -B "$dir" -DFORMATNAME_FUZZERS=ON -DFORMATNAME_SANITIZE=ON \
        -DFORMATNAME_TESTS=OFF -DFORMATNAME_BENCHMARKS=OFF
    cmake --build "$dir" -j "$jobs"
    for target in "$dir"/fuzz/*_fuzzer; do
        [[ -x $target && -f $target ]] || continue
        name=$(basename "$target" _fuzzer)
        corpus=fuzz/corpus/$name
        work=$(mktemp -d)
        echo "== fuzzing $name for ${seconds}s"
        # New inputs go to a scratch directory, so the run leaves the
        # committed corpus as it is; a crash input lands in build-fuzz/.
        dirs=("$work")
        [[ -d $corpus ]] && dirs+=("$corpus")
        # libFuzzer reports every new input; keep that in a log and show
        # its tail only when the run fails.
        if ! "$target" -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="$dir/$name-" "${dirs[@]}" >"$dir/$name.log" 2>&1; then
            tail -n 60 "$dir/$name.log"
            echo "== fuzzer $name failed; its input is in $dir/ (log: $dir/$name.log)"
            rm -rf "$work"
            return 1
        fi
        grep -E '^(Done|stat::number_of_executed_units)' "$dir/$name.log" || true
        rm -rf "$work"
    done
}
run_fuzzers
# ---------------------------------------------------------------------------

echo "== all builds and tests passed in $((SECONDS - started))s"
echo "tests: $tests_run passed, 0 failed"
