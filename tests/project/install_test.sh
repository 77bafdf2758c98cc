#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Installs the build into a scratch DESTDIR and builds a host program there
# twice, as a camera program outside this tree would: with
# `pkg-config --cflags --libs formatname` and with find_package(formatname).
# Each program runs against the installed library. The status cache
# stand-in lies in the library's own folder, never in the library folder
# where it would shadow the camera's client library, and the installed tool
# starts without LD_LIBRARY_PATH or ldconfig. The manual pages and the bash
# completion are installed, and the uninstall target removes every file.
#
# Usage: install_test.sh BUILD_DIR SOURCE_DIR PREFIX LIBDIR INCLUDEDIR BINDIR MANDIR DATAROOTDIR CC [EXTRA_FLAGS [EMULATOR...]]
#   EXTRA_FLAGS: compiler and linker flags the consumer needs to load this
#   build's library (the sanitizer flags of a sanitizer build).
#   EMULATOR: the command that starts a cross build's programs, when the
#   kernel does not.
set -u
build=${1:?build dir}
source=${2:?source dir}
prefix=${3:?prefix}
libdir=${4:?libdir}
includedir=${5:?includedir}
bindir=${6:?bindir}
mandir=${7:?mandir}
datarootdir=${8:?datarootdir}
cc=${9:?C compiler}
extra=${10:-}
emulator=("${@:11}")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dest=$scratch/root
# GNUInstallDirs may give absolute directories; relative ones hang off the prefix.
abs() { [[ $1 == /* ]] && echo "$1" || echo "$prefix/$1"; }
lib=$dest$(abs "$libdir")
inc=$dest$(abs "$includedir")
bin=$dest$(abs "$bindir")
man=$dest$(abs "$mandir")
share=$dest$(abs "$datarootdir")

fail() { echo "FAIL: $*"; exit 1; }

# An install writes its manifest into the build tree, and the uninstall
# target reads it there. A user who may not write the build tree (the
# suite run as another user than the build's) installs with the
# manifest in the scratch folder and uninstalls with the target's script.
if [[ -w $build ]]; then
    install=(cmake --install "$build")
    uninstall=(cmake --build "$build" --target uninstall)
else
    sed "s|\"$build/\${CMAKE_INSTALL_MANIFEST}\"|\"$scratch/install_manifest.txt\"|" \
        "$build/cmake_install.cmake" >"$scratch/cmake_install.cmake"
    install=(cmake -P "$scratch/cmake_install.cmake")
    uninstall=(cmake -DMANIFEST="$scratch/install_manifest.txt" -P "$source/cmake/uninstall.cmake")
fi
DESTDIR=$dest "${install[@]}" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; fail "cmake --install"; }

[[ -f $inc/formatname.h ]] || fail "no $inc/formatname.h"
[[ -f $lib/pkgconfig/formatname.pc ]] || fail "no formatname.pc in $lib/pkgconfig"
[[ -f $lib/cmake/formatname/formatnameConfig.cmake ]] || fail "no CMake package config"
[[ -L $lib/libformatname.so ]] || fail "no development link libformatname.so"
soname=$(readelf -d "$lib/libformatname.so.1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[[ $soname == libformatname.so.1 ]] || fail "SONAME is '$soname'"
[[ -x $bin/formatname ]] || fail "no tool in $bin"
[[ -f $man/man1/formatname.1 ]] || fail "no formatname(1) in $man/man1"
[[ -f $man/man3/libformatname.3 ]] || fail "no libformatname(3) in $man/man3"
[[ -f $man/man7/formatname.7 ]] || fail "no formatname(7) in $man/man7"
for page in "$source"/man/man3/*.3; do
    [[ -f $man/man3/${page##*/} ]] || fail "no ${page##*/} in $man/man3"
done
[[ -f $share/bash-completion/completions/formatname ]] || fail "no bash completion in $share"

# The stand-in: only in the library's own folder, and found from there.
shadow=$(find "$dest" -name 'libstatuscache.so*' ! -path "$lib/formatname/*")
[[ -z $shadow ]] || fail "the status cache stand-in lies outside $lib/formatname: $shadow"
if [[ -e $build/platform/statuscache ]]; then
    [[ -f $lib/formatname/libstatuscache.so.1 ]] || fail "no stand-in in $lib/formatname"
    [[ ! -e $lib/formatname/libstatuscache.so ]] || fail "a development link to the stand-in"
    runpath=$(readelf -d "$lib/libformatname.so.1" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
    [[ $runpath == '$ORIGIN/formatname' ]] || fail "the library's RUNPATH is '$runpath'"
fi

run_installed() {
    LD_LIBRARY_PATH=$lib TZ=UTC "${emulator[@]}" "$@"
}

# pkg-config, looking into the DESTDIR as into a sysroot, and there only:
# formatname.pc needs no other package's .pc (no glib-2.0.pc).
flags=$(PKG_CONFIG_LIBDIR=$lib/pkgconfig PKG_CONFIG_PATH= PKG_CONFIG_SYSROOT_DIR=$dest \
    pkg-config --cflags --libs formatname 2>&1) || fail "pkg-config --cflags --libs formatname: $flags"
[[ $flags == *"-I$inc"* ]] || fail "pkg-config flags '$flags' do not name $inc"
# The linker finds the library's stand-in through the library's RUNPATH.
# shellcheck disable=SC2086
"$cc" -std=c99 -Wall -Wextra -Werror $extra "$source/tests/project/consumer/consumer.c" -o "$scratch/consumer-pc" \
    $flags || fail "building with pkg-config flags: $flags"
out=$(run_installed "$scratch/consumer-pc") || fail "consumer built with pkg-config did not run"
[[ $out == rec_20231114_221320.250.jpg ]] || fail "consumer built with pkg-config printed '$out'"

# find_package(formatname)
cmake -S "$source/tests/project/consumer" -B "$scratch/cmake-consumer" -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_PREFIX_PATH="$dest$prefix" -DCMAKE_C_FLAGS="$extra" -DCMAKE_EXE_LINKER_FLAGS="$extra" \
    >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; fail "configuring with find_package"; }
cmake --build "$scratch/cmake-consumer" >"$scratch/build.log" 2>&1 ||
    { cat "$scratch/build.log"; fail "building with find_package"; }
out=$(run_installed "$scratch/cmake-consumer/consumer") || fail "consumer built with find_package did not run"
[[ $out == rec_20231114_221320.250.jpg ]] || fail "consumer built with find_package printed '$out'"

# The installed tool runs from the installed library, which its RUNPATH
# names: no LD_LIBRARY_PATH, no ldconfig.
out=$(env -u LD_LIBRARY_PATH "${emulator[@]}" "$bin/formatname" --no-time 'installed') || fail "installed tool did not run"
[[ $out == installed ]] || fail "installed tool printed '$out'"
loaded=$(env -u LD_LIBRARY_PATH LD_TRACE_LOADED_OBJECTS=1 "${emulator[@]}" "$bin/formatname" |
    grep -E 'libformatname|libstatuscache')
[[ -n $loaded ]] || fail "the installed tool's loader lists neither libformatname nor libstatuscache"
[[ $(grep -c "=> $dest" <<<"$loaded") == $(grep -c . <<<"$loaded") ]] ||
    fail "the installed tool loads libraries from outside $dest: $loaded"
grep -q '^Requires' "$lib/pkgconfig/formatname.pc" && fail "the installed formatname.pc requires other packages"
grep -qx 'License: MIT' "$lib/pkgconfig/formatname.pc" || fail "the installed formatname.pc names no license"
grep -qx 'set(formatname_LICENSE "MIT")' "$lib/cmake/formatname/formatnameConfig.cmake" ||
    fail "the installed CMake package names no license"

# Uninstall, under the same DESTDIR: every file the install wrote is gone.
DESTDIR=$dest "${uninstall[@]}" >"$scratch/uninstall.log" 2>&1 ||
    { cat "$scratch/uninstall.log"; fail "the uninstall target"; }
left=$(find "$dest" ! -type d)
[[ -z $left ]] || fail "files left after uninstall: $left"
echo "install: header, library, pkg-config and CMake package work from $dest$prefix; uninstall removes them"
