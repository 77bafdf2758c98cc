#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Camera programs in C and C++, each built twice against the library: with
# the C library's default time_t and with _TIME_BITS=64. Where struct
# timeval has both widths, each build must call the library's form for its
# own width (formatstring / formatstring_time64) and get the same names;
# elsewhere both builds are the same program.
#
# Usage: time_host_test.sh CC CXX SOURCE_DIR LIBRARY_DIR STATUSCACHE_DIR WIDE FORMS [EXTRA_FLAGS [EMULATOR...]]
#   WIDE: 1 when the library has a 64-bit time_t; FORMS: 1 where struct
#   timeval has both widths; EXTRA_FLAGS: what the compiler needs besides
#   (a sysroot, the sanitizer flags); EMULATOR: the command that starts a
#   cross build's programs, when the kernel does not.
set -u
cc=${1:?C compiler}
cxx=${2:?C++ compiler}
source=${3:?source dir}
libdir=${4:?library dir}
scdir=${5:?status cache dir}
wide=${6:?wide}
forms=${7:?forms}
extra=${8:-}
emulator=("${@:9}")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

program=$source/tests/project/time_host/time_host.c
for compiler in c c++; do
    for width in default time64; do
        flags=()
        [[ $width == time64 ]] && flags=(-D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64)
        host=$scratch/host-$compiler-$width
        if [[ $compiler == c ]]; then
            build=("$cc" -std=c99)
        else
            # Compiled as C++, linked by the C driver: the program needs
            # nothing of the C++ runtime.
            build=("$cxx" -x c++ -std=c++17 -fno-exceptions)
        fi
        # shellcheck disable=SC2086
        if ! "${build[@]}" -Wall -Wextra -Werror "${flags[@]}" $extra -I"$source/include" -c "$program" \
            -o "$host.o" 2>"$scratch/build.log"; then
            cat "$scratch/build.log"
            fail "$compiler host ($width time) does not compile"
            continue
        fi
        # shellcheck disable=SC2086
        if ! "$cc" $extra "$host.o" -o "$host" -L"$libdir" -lformatname -Wl,-rpath,"$libdir" \
            -Wl,-rpath-link,"$scdir" 2>"$scratch/build.log"; then
            cat "$scratch/build.log"
            fail "$compiler host ($width time) does not link"
            continue
        fi
        if ! out=$(LD_LIBRARY_PATH=$libdir:$scdir "${emulator[@]}" "$host" "$wide" 2>&1); then
            fail "$compiler host ($width time): $out"
            continue
        fi
        # Which form the program calls: one with a 64-bit time_t on a CPU
        # with both widths only the 64-bit one, every other the plain one.
        imports=$(readelf -W --dyn-syms "$host" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')
        want=formatstring
        [[ $forms == 1 && $width == time64 ]] && want=formatstring_time64
        grep -qx "$want" <<<"$imports" || fail "$compiler host ($width time) does not call $want"
        if [[ $want == formatstring_time64 ]] && grep -qx -e formatstring -e formatstring_full <<<"$imports"; then
            fail "$compiler host ($width time) calls the 32-bit form"
        fi
        echo "$compiler host, $width time_t: $out, calls $want"
    done
done
exit $status
