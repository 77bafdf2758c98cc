#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The same sources built in two folders give the same library, byte for
# byte, in the build tree and installed: no folder of the sources or of
# the build lands in the file (debug information, RUNPATH, __FILE__).
# The two copies lie at different depths, so that no length lines up by
# chance. Each is built as a packager builds the library alone: without
# the tool and the tests, and without GLib's or json-c's .pc files.
#
# Usage: reproducible_test.sh SOURCE_DIR C_COMPILER CXX_COMPILER [BUILD_TYPE]
set -u
source=${1:?source dir}
cc=${2:?C compiler}
cxx=${3:?C++ compiler}
type=${4:-RelWithDebInfo}
[[ -n $type ]] || type=RelWithDebInfo
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/no-pc"
fail() { echo "FAIL: $*"; exit 1; }

# The sources as a release holds them: no build trees, no checkout data,
# no npm packages.
copies=("$scratch/a" "$scratch/a-longer-folder/of-sources")
for dir in "${copies[@]}"; do
    mkdir -p "$dir"
    tar -C "$source" --exclude='./build*' --exclude=./.git --exclude=./out --exclude=node_modules -cf - . |
        tar -C "$dir" -xf - || fail "copying the sources to $dir"
    PKG_CONFIG_LIBDIR=$scratch/no-pc cmake -S "$dir" -B "$dir/build" -G "Unix Makefiles" \
        -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE="$type" \
        -DFORMATNAME_TESTS=OFF -DFORMATNAME_BENCHMARKS=OFF -DFORMATNAME_TOOL=OFF \
        >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; fail "configuring in $dir"; }
    cmake --build "$dir/build" --target formatname -j 2 >"$dir.build.log" 2>&1 ||
        { tail -n 40 "$dir.build.log"; fail "building in $dir"; }
    DESTDIR=$dir/root cmake --install "$dir/build" >"$dir.install.log" 2>&1 ||
        { cat "$dir.install.log"; fail "installing from $dir"; }
done

one=${copies[0]} two=${copies[1]}
built=$(cd "$one/build" && ls libformatname.so.1.*)
[[ -f $one/build/$built ]] || fail "no library built in $one/build"
installed=$(cd "$one/root" && find . -name "$built")
[[ -n $installed ]] || fail "no $built installed from $one"
for file in "build/$built" "root/$installed"; do
    if ! cmp "$one/$file" "$two/$file"; then
        echo "FAIL: $file differs between $one and $two:"
        diff <(readelf -SW "$one/$file" | sed -n 's/^ *\[ *[0-9]*\] //p' | awk '{print $1, $5}') \
            <(readelf -SW "$two/$file" | sed -n 's/^ *\[ *[0-9]*\] //p' | awk '{print $1, $5}') | head -n 20
        strings -a "$one/$file" | grep -F "$one" | head -n 5
        exit 1
    fi
done
echo "reproducible: $built the same, byte for byte, built in two folders and installed ($type)"
