#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Configures as packagers, firmware builders and host projects do, one
# case a row: what each needs from the machine and what the tree then
# builds. A packager's or a host project's configure needs no test
# libraries; a cross build that cannot start its programs builds no tests;
# the library alone needs neither GLib's nor json-c's files; a static
# library links into a C program with pkg-config --static; the ABI check
# is a test under every build type.
#
# Usage: configure_test.sh SOURCE_DIR C_COMPILER CXX_COMPILER
set -u
source=${1:?source dir}
cc=${2:?C compiler}
cxx=${3:?C++ compiler}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $case_name: $*"; status=1; }
# No .pc file at all: neither glib-2.0.pc nor json-c.pc.
mkdir "$scratch/no-pc"

# What a build tree would build: its targets, from the Makefile generator.
targets() { cmake --build "$tree" --target help 2>/dev/null | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p'; }
cached() { grep -qx "$1" "$tree/CMakeCache.txt" || fail "not $1 in the cache"; }

# The checks a row names.
library_only() {
    local all extra
    all=$(targets)
    grep -qx formatname <<<"$all" || fail "no library target"
    extra=$(grep -E '(_test|_bench|_fuzzer|gtest|benchmark)$' <<<"$all" | tr '\n' ' ')
    [[ -z $extra ]] || fail "test or benchmark targets: $extra"
}
no_tests() { cached 'FORMATNAME_TESTS:BOOL=OFF'; cached 'FORMATNAME_BENCHMARKS:BOOL=OFF'; }
tests_on() { cached 'FORMATNAME_TESTS:BOOL=ON'; }
no_tool() { targets | grep -qx formatname_tool && fail "a tool target"; }
abi_test() {
    local listed
    listed=$(ctest --test-dir "$tree" -N -R '^abi$' 2>&1)
    grep -q 'Test *#[0-9]*: abi$' <<<"$listed" || fail "no abi test: $listed"
}
# The check itself passes where the build type gives no debug information.
abi_passes() {
    cmake --build "$tree" --target abi-check -j 2 >"$scratch/abi.log" 2>&1 ||
        { tail -n 30 "$scratch/abi.log"; fail "the ABI check fails"; }
}
# Built alone (without the .pc files of GLib and json-c, which the row's
# environment hides), the static library links into a C program with the
# flags of its own formatname.pc.
static_library() {
    cmake --build "$tree" --target formatname -j 2 >"$scratch/build.log" 2>&1 ||
        { tail -n 30 "$scratch/build.log"; fail "the static library does not build"; return; }
    [[ -f $tree/libformatname.a ]] || fail "no libformatname.a"
    [[ -z $(find "$tree" -maxdepth 1 -name 'libformatname.so*') ]] || fail "a shared library as well"
    local flags out
    flags=$(PKG_CONFIG_LIBDIR=$tree PKG_CONFIG_PATH= pkg-config --static --cflags --libs formatname 2>&1) ||
        { fail "pkg-config --static: $flags"; return; }
    [[ $flags == *-ldl* ]] || fail "Libs.private does not give -ldl: $flags"
    # The build tree's .pc names the install folders: the tree's own here.
    # shellcheck disable=SC2086
    "$cc" -std=c99 -Wall -Wextra -Werror -I"$source/include" "$source/tests/project/consumer/consumer.c" \
        -o "$scratch/static-consumer" -L"$tree" ${flags//-L\/usr\/local\/lib/} >"$scratch/link.log" 2>&1 ||
        { cat "$scratch/link.log"; fail "a C program does not link the static library: $flags"; return; }
    readelf -d "$scratch/static-consumer" | grep -q 'NEEDED.*libformatname' && fail "the program needs libformatname.so"
    out=$(TZ=UTC "$scratch/static-consumer" 2>&1) || fail "the statically linked program failed: $out"
    [[ $out == rec_20231114_221320.250.jpg ]] || fail "the statically linked program printed '$out'"
}

have_gtest=0
[[ -n $(find /usr/lib /usr/local/lib /usr/lib64 -name 'GTestConfig.cmake' 2>/dev/null | head -n1) ]] && have_gtest=1
arch=$(uname -m)
off="-DFORMATNAME_TESTS=OFF -DFORMATNAME_BENCHMARKS=OFF"

# name | environment | configure arguments | checks
rows=(
    "without test libraries||-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON|no_tests library_only"
    "cross, without an emulator||-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=$arch|no_tests library_only"
    "without the tool, GLib or json-c|PKG_CONFIG_LIBDIR=$scratch/no-pc|-DFORMATNAME_TOOL=OFF $off|no_tool library_only"
    "static library|PKG_CONFIG_LIBDIR=$scratch/no-pc|-DBUILD_SHARED_LIBS=OFF -DFORMATNAME_TOOL=OFF $off|static_library"
)
if [[ $have_gtest == 1 ]]; then
    rows+=(
        "cross, with an emulator||-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=$arch -DCMAKE_CROSSCOMPILING_EMULATOR=env|tests_on"
    )
    # The ABI check is a test under each build type where it applies: GCC
    # on the baseline's CPU (None is what debhelper configures).
    if compgen -G "$source/cmake/abi/libformatname.so.1.$arch.abi" >/dev/null && command -v abidiff >/dev/null &&
        "$cxx" --version | grep -q 'Free Software Foundation'; then
        for type in None Release MinSizeRel Debug RelWithDebInfo; do
            rows+=("build type $type||-DCMAKE_BUILD_TYPE=$type -DFORMATNAME_TESTS=ON -DFORMATNAME_BENCHMARKS=OFF|abi_test")
        done
        rows+=("build type None, the ABI compared||-DCMAKE_BUILD_TYPE=None $off -DFORMATNAME_TOOL=OFF|abi_passes")
    fi
else
    echo "no GoogleTest here: the rows that configure the tests are left out"
fi

n=0
for row in "${rows[@]}"; do
    IFS='|' read -r case_name environment arguments checks <<<"$row"
    n=$((n + 1))
    tree=$scratch/tree$n
    # shellcheck disable=SC2086
    if ! env $environment cmake -S "$source" -B "$tree" -G "Unix Makefiles" -DCMAKE_C_COMPILER="$cc" \
        -DCMAKE_CXX_COMPILER="$cxx" $arguments >"$scratch/configure$n.log" 2>&1; then
        cat "$scratch/configure$n.log"
        fail "does not configure"
        continue
    fi
    for check in $checks; do
        ENV_FOR_CHECK=$environment "$check"
    done
done

# A host project that adds the tree as a subdirectory builds neither tests
# nor benchmarks, even where both libraries are installed.
case_name="as a subproject"
mkdir -p "$scratch/host"
cat >"$scratch/host/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(camera_host LANGUAGES C CXX)
add_subdirectory("$source" formatname)
CMAKE
tree=$scratch/sub
if cmake -S "$scratch/host" -B "$tree" -G "Unix Makefiles" -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_CXX_COMPILER="$cxx" >"$scratch/sub.log" 2>&1; then
    library_only
else
    cat "$scratch/sub.log"
    fail "does not configure"
fi

[[ $status == 0 ]] && echo "configure: $((n + 1)) cases as their rows say"
exit $status
