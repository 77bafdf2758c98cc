#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# A packager's or a host project's configure needs no test libraries: the
# tree configures with GoogleTest and Google Benchmark out of sight and then
# has no test or benchmark targets, and as a subproject of a host's own
# CMake project it builds neither even where both are installed.
#
# Usage: configure_test.sh SOURCE_DIR C_COMPILER CXX_COMPILER
set -u
source=${1:?source dir}
cc=${2:?C compiler}
cxx=${3:?C++ compiler}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# What a build tree would build: its targets, from the Makefile generator.
targets() { cmake --build "$1" --target help 2>/dev/null | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p'; }

check_library_only() {
    local what=$1 tree=$2
    local all
    all=$(targets "$tree")
    grep -qx formatname <<<"$all" || fail "$what: no library target"
    local extra
    extra=$(grep -E '(_test|_bench|_fuzzer|gtest|benchmark)$' <<<"$all" | tr '\n' ' ')
    [[ -z $extra ]] || fail "$what: test or benchmark targets: $extra"
}

# The top-level project without either test library.
if cmake -S "$source" -B "$scratch/alone" -G "Unix Makefiles" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    >"$scratch/alone.log" 2>&1; then
    grep -qx 'FORMATNAME_TESTS:BOOL=OFF' "$scratch/alone/CMakeCache.txt" || fail "tests on without GoogleTest"
    grep -qx 'FORMATNAME_BENCHMARKS:BOOL=OFF' "$scratch/alone/CMakeCache.txt" || fail "benchmarks on without Google Benchmark"
    check_library_only "without test libraries" "$scratch/alone"
else
    cat "$scratch/alone.log"
    fail "the tree does not configure without GoogleTest and Google Benchmark"
fi

# A host project that adds the tree as a subdirectory.
mkdir -p "$scratch/host"
cat >"$scratch/host/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(camera_host LANGUAGES C CXX)
add_subdirectory("$source" formatname)
CMAKE
if cmake -S "$scratch/host" -B "$scratch/sub" -G "Unix Makefiles" -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_CXX_COMPILER="$cxx" >"$scratch/sub.log" 2>&1; then
    check_library_only "as a subproject" "$scratch/sub"
else
    cat "$scratch/sub.log"
    fail "the tree does not configure as a subproject"
fi

[[ $status == 0 ]] && echo "configure: library only, without test libraries and as a subproject"
exit $status
