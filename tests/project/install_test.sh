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

source "$source/tests/project/install_build.sh"
DESTDIR=$dest install_build "$build" "$scratch" >"$scratch/install.log" 2>&1 ||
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

# The status cache client library is the camera's, found when first
# needed: the installed library links none and names no folder to search.
dynamic=$(readelf -d "$lib/libformatname.so.1")
grep -E '\((RUNPATH|RPATH)\)' <<<"$dynamic" && fail "the installed library names folders to search"
grep -E '\(NEEDED\).*libstatuscache' <<<"$dynamic" && fail "the installed library links the status cache client"

# The stand-in: installed only when the build asks, only into the
# library's own folder, without a development link.
standin=
if [[ -e $build/platform/statuscache ]]; then
    standin=$lib/formatname/libstatuscache.so.1
    asked=$(sed -n 's/^FORMATNAME_INSTALL_STANDIN:BOOL=//p' "$build/CMakeCache.txt")
    case ${asked^^} in
    ON | TRUE | YES | 1) [[ -f $standin ]] || fail "FORMATNAME_INSTALL_STANDIN=$asked, and no $standin" ;;
    *) [[ ! -e $standin ]] || fail "the stand-in is installed without FORMATNAME_INSTALL_STANDIN" ;;
    esac
    # The cases below have it installed, as the option installs it.
    DESTDIR=$dest install_build "$build" "$scratch" standin >>"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log"; fail "cmake --install --component standin"; }
    [[ -f $standin ]] || fail "no stand-in in $lib/formatname after installing its component"
    [[ ! -e $lib/formatname/libstatuscache.so ]] || fail "a development link to the stand-in"
fi
shadow=$(find "$dest" -name 'libstatuscache.so*' ! -path "$lib/formatname/*")
[[ -z $shadow ]] || fail "the status cache stand-in lies outside $lib/formatname: $shadow"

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
# names: no LD_LIBRARY_PATH, no ldconfig. It links no status cache.
out=$(env -u LD_LIBRARY_PATH "${emulator[@]}" "$bin/formatname" --no-time 'installed') || fail "installed tool did not run"
[[ $out == installed ]] || fail "installed tool printed '$out'"
loaded=$(env -u LD_LIBRARY_PATH LD_TRACE_LOADED_OBJECTS=1 "${emulator[@]}" "$bin/formatname" |
    grep -E 'libformatname|libstatuscache')
[[ $loaded == *"libformatname.so.1 => $dest/"* ]] || fail "the installed tool does not load the installed library: $loaded"
[[ $loaded != *libstatuscache* ]] || fail "the installed tool links a status cache client: $loaded"

# Which status cache client answers. The camera's image has its own
# libstatuscache.so.1 beside the library: here a real-looking one in $lib,
# found for the whole program (as the image's library folder is) through
# the host's DT_RPATH, which the loader searches after a library's own
# RUNPATH. It answers the preset "Camera"; the stand-in in $lib/formatname
# holds nothing.
if [[ -n $standin ]]; then
    host_src=$source/tests/project/statuscache_host
    client_include=$source/platform/statuscache/include
    host_cc() {
        local name=$1
        shift
        # shellcheck disable=SC2086
        "$cc" -std=c99 -Wall -Wextra -Werror $extra -I"$inc" -I"$client_include" "$@" -o "$scratch/$name" \
            -L"$lib" -lformatname -pthread -Wl,--disable-new-dtags -Wl,-rpath,"$lib" ||
            fail "building the host $name"
    }
    # What a host prints for the template "[#P]" (see host.c).
    host_run() {
        out=$(env -u LD_LIBRARY_PATH "${emulator[@]}" "$scratch/$1" '[#P]') || fail "the host $1 did not run: $out"
    }
    has_line() { grep -qxF -- "$2" <<<"$out" || fail "$1: no line '$2' in: $out"; }
    lacks() { ! grep -qE -- "$2" <<<"$out" || fail "$1: '$2' in: $out"; }

    host_cc host "$host_src/host.c"
    host_cc host-defining-the-call "$host_src/host.c" "$host_src/camera_statuscache.c" -DCLIENT_COUNTS_QUERIES \
        -DPRESET_NAME='"Host"'

    # No client library on the search path: nothing, and one line saying why.
    case="without a client library"
    host_run host
    has_line "$case" "expanded: []"
    has_line "$case" "log 4: status cache: cannot load libstatuscache.so.1, the status cache modifiers give nothing: libstatuscache.so.1: cannot open shared object file: No such file or directory"
    [[ $(grep -c '^log ' <<<"$out") == 1 ]] || fail "$case: not one log line: $out"
    lacks "$case" "^mapped:"

    # The camera's library beside ours: it answers, never the stand-in.
    # shellcheck disable=SC2086
    "$cc" -std=c99 -Wall -Wextra -Werror $extra -shared -fPIC -Wl,-soname,libstatuscache.so.1 \
        -I"$client_include" "$host_src/camera_statuscache.c" -o "$lib/libstatuscache.so.1" ||
        fail "building the camera's client library"
    case="the camera's library beside ours"
    host_run host
    has_line "$case" "expanded: [Camera]"
    has_line "$case" "mapped: $lib/libstatuscache.so.1"
    lacks "$case" "^log |/formatname/libstatuscache"

    # A host that links the camera's library: the library queries that copy.
    case="a host linking the camera's library"
    host_cc host-linking-the-client "$host_src/host.c" -DCLIENT_COUNTS_QUERIES "$lib/libstatuscache.so.1"
    host_run host-linking-the-client
    has_line "$case" "expanded: [Camera]"
    has_line "$case" "mapped: $lib/libstatuscache.so.1"
    lacks "$case" "^log |/formatname/libstatuscache|^queries: 0$"
    grep -q '^queries: [0-9]' <<<"$out" || fail "$case: no query count: $out"

    # A host that defines the call itself: its own copy answers, and no
    # client library is loaded.
    case="a host defining the call"
    host_run host-defining-the-call
    has_line "$case" "expanded: [Host]"
    lacks "$case" "^log |^mapped:|^queries: 0$"
    grep -q '^queries: [0-9]' <<<"$out" || fail "$case: no query count: $out"

    # The installed tool: the camera's library answers it too. Its
    # --status-file needs the stand-in (LD_LIBRARY_PATH naming its folder),
    # and says what it found instead.
    printf '[PTZ_PRESET_IS1]\nPRESET_NAME = text:Gate\nPRESET_NBR = int:2\n' >"$scratch/status.txt"
    tool_run() {
        out=$(LD_LIBRARY_PATH=$1 "${emulator[@]}" "$bin/formatname" -e x -v 1 --no-time "${@:2}" 2>&1)
    }
    tool_run "$lib" '[#P]' || fail "the installed tool with the camera's library: $out"
    [[ $out == '[Camera]' ]] || fail "the installed tool with the camera's library printed '$out'"
    tool_run "$lib/formatname" --status-file "$scratch/status.txt" '[#P]' ||
        fail "the installed tool with the stand-in: $out"
    [[ $out == '[Gate]' ]] || fail "the installed tool with the stand-in printed '$out'"
    tool_run "$lib" --status-file "$scratch/status.txt" '[#P]' && fail "--status-file with the camera's library ran"
    [[ $out == *"--status-file needs the status cache stand-in; the status cache client library $lib/libstatuscache.so.1 has no sc_stub_load_file"* ]] ||
        fail "--status-file with the camera's library said '$out'"
    rm "$lib/libstatuscache.so.1"
    tool_run "$lib" --status-file "$scratch/status.txt" '[#P]' && fail "--status-file without a client library ran"
    [[ $out == *"--status-file needs the status cache stand-in, and libstatuscache.so.1 cannot be loaded"* ]] ||
        fail "--status-file without a client library said '$out'"
fi
grep -q '^Requires' "$lib/pkgconfig/formatname.pc" && fail "the installed formatname.pc requires other packages"
grep -qx 'License: MIT' "$lib/pkgconfig/formatname.pc" || fail "the installed formatname.pc names no license"
grep -qx 'set(formatname_LICENSE "MIT")' "$lib/cmake/formatname/formatnameConfig.cmake" ||
    fail "the installed CMake package names no license"

# Uninstall, under the same DESTDIR: every file the install wrote is gone
# (the stand-in's component keeps a manifest of its own).
# The uninstall target reads the manifests in the build tree; where the
# install wrote them elsewhere, its script reads them there.
if [[ $install_manifests == "$build" ]]; then
    uninstall=(cmake --build "$build" --target uninstall)
else
    uninstall=(cmake -DMANIFEST="$install_manifests/install_manifest.txt" -P "$source/cmake/uninstall.cmake")
fi
DESTDIR=$dest "${uninstall[@]}" >"$scratch/uninstall.log" 2>&1 ||
    { cat "$scratch/uninstall.log"; fail "the uninstall target"; }
if [[ -n $standin ]]; then
    DESTDIR=$dest cmake -DMANIFEST="$install_manifests/install_manifest_standin.txt" -P "$source/cmake/uninstall.cmake" \
        >>"$scratch/uninstall.log" 2>&1 || { cat "$scratch/uninstall.log"; fail "uninstalling the stand-in"; }
fi
left=$(find "$dest" ! -type d)
[[ -z $left ]] || fail "files left after uninstall: $left"
echo "install: header, library, pkg-config and CMake package work from $dest$prefix; uninstall removes them"
