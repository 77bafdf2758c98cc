#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The library's `ignored` never writes a host's own global of that name: a
# C program that defines `int ignored = 42;` and links libformatname.so.1
# still reads 42 after the calls that store into it, and the library holds
# no relocation against the exported name, so none of its stores can bind
# to the program's variable.
#
# Usage: ignored_host_test.sh CC SOURCE_DIR LIBRARY STATUSCACHE_DIR [EXTRA_FLAGS [EMULATOR...]]
#   EMULATOR: the words that start a cross build's program here, if any.
set -u
cc=${1:?C compiler}
source=${2:?source dir}
lib=${3:?library}
scdir=${4:?status cache dir}
extra=${5:-}
emulator=("${@:6}")
libdir=$(dirname "$lib")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

relocations=$(readelf -rW "$lib" | awk '$5 == "ignored" || $5 ~ /^ignored@/')
[[ -z $relocations ]] || fail "the library relocates against the exported ignored: $relocations"

# shellcheck disable=SC2086
if ! "$cc" -std=c99 -Wall -Wextra -Werror $extra -I"$source/include" \
    "$source/tests/project/ignored_host/ignored_host.c" -o "$scratch/host" \
    -L"$libdir" -lformatname -Wl,-rpath,"$libdir" -Wl,-rpath-link,"$scdir" 2>"$scratch/build.log"; then
    cat "$scratch/build.log"
    fail "the host does not build"
    exit 1
fi
printf '7\n' >"$scratch/door.seq"
if ! out=$(LD_LIBRARY_PATH=$libdir:$scdir "${emulator[@]}" "$scratch/host" "$scratch/door.seq" 2>&1); then
    fail "the host failed (status $?): $out"
elif [[ $out != 42 ]]; then
    fail "the host's own ignored holds '$out' after the library's calls, not 42"
fi
# The calls did store: the file went on from 7.
[[ $(cat "$scratch/door.seq") == 10 ]] || fail "the sequence file holds '$(cat "$scratch/door.seq")', not 10"

[[ $status == 0 ]] && echo "ignored: a host's own global keeps its value; the library writes its own"
exit $status
