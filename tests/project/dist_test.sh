#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The source tarball: two runs in different surroundings (umask, time zone,
# locale, folder) write the same bytes; its entries are sorted, owned by
# 0/0, stamped with one time (the last commit's, or SOURCE_DATE_EPOCH) and
# gzip keeps no name or time of its own. Unpacked where no git tree is, the
# library configures, builds and passes its unit tests, and its own dist
# target writes the same tarball again.
#
# Usage: dist_test.sh SOURCE_DIR VERSION [JOBS]
set -u
source=${1:?source dir}
version=${2:?version}
jobs=${3:-${CMAKE_BUILD_PARALLEL_LEVEL:-2}}
name=libformatname-$version
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

dist() { # OUTPUT [env assignments...]
    local out=$1
    shift
    env "$@" cmake -DSOURCE="$source" -DNAME="$name" -DOUTPUT="$out" -P "$source/cmake/dist.cmake" \
        >"$out.log" 2>&1 || { cat "$out.log"; return 1; }
}
mkdir -p "$scratch/one" "$scratch/two" "$scratch/epoch"
(cd "$scratch/one" && umask 022 && dist "$scratch/one/$name.tar.gz" TZ=UTC LC_ALL=C) ||
    { echo "FAIL: dist did not run"; exit 1; }
(cd "$scratch/two" && umask 077 && dist "$scratch/two/$name.tar.gz" TZ=Asia/Kolkata LC_ALL=C.UTF-8) ||
    { echo "FAIL: dist did not run a second time"; exit 1; }
tarball=$scratch/one/$name.tar.gz
cmp "$tarball" "$scratch/two/$name.tar.gz" ||
    fail "two runs of dist wrote different tarballs"

# gzip's header: no file name (flag bit 3) and a modification time of 0.
header=$(od -An -tu1 -N8 "$tarball" | tr -s ' ')
read -r _ _ _ flags t0 t1 t2 t3 <<<"$header"
(( (flags & 8) == 0 )) || fail "the gzip header names a file"
[[ "$t0$t1$t2$t3" == 0000 ]] || fail "the gzip header holds a time: $header"

# Every entry under NAME/, in byte order, owned by 0/0, with the commit's time.
if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
    want_time=$SOURCE_DATE_EPOCH
elif [[ -e $source/.git ]]; then
    want_time=$(git -C "$source" -c safe.directory=* log -1 --format=%ct)
else
    want_time=$(sed -n 's/^# time: \([0-9]*\)$/\1/p' "$source/MANIFEST")
fi
listing=$(TZ=UTC tar --list --verbose --numeric-owner --full-time -zf "$tarball") ||
    fail "tar cannot list the tarball"
# Folders are listed with a slash that is not part of the sorted name.
names=$(tar --list -zf "$tarball" | sed 's,/$,,')
[[ $names == "$(LC_ALL=C sort <<<"$names")" ]] || fail "the entries are not in byte order"
outside=$(grep -v -e "^$name/" -e "^$name\$" <<<"$names")
[[ -z $outside ]] || fail "entries outside $name/: $outside"
grep -qx "$name/MANIFEST" <<<"$names" || fail "no MANIFEST in the tarball"
grep -qx "$name/LICENSE" <<<"$names" || fail "no LICENSE in the tarball"
owners=$(awk '$2 != "0/0"' <<<"$listing")
[[ -z $owners ]] || fail "entries not owned by 0/0: $owners"
want_stamp=$(TZ=UTC date -d "@$want_time" '+%Y-%m-%d %H:%M:%S')
stamps=$(awk -v s="$want_stamp" '$4 " " $5 != s' <<<"$listing")
[[ -z $stamps ]] || fail "entries not stamped $want_stamp: $(head -n3 <<<"$stamps")"
modes=$(awk '$1 !~ /^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x)$/' <<<"$listing")
[[ -z $modes ]] || fail "entries with other modes: $(head -n3 <<<"$modes")"

# SOURCE_DATE_EPOCH, where given, is the entries' time.
(cd "$scratch/epoch" && dist "$scratch/epoch/$name.tar.gz" SOURCE_DATE_EPOCH=1700000000) ||
    fail "dist with SOURCE_DATE_EPOCH did not run"
stamped=$(TZ=UTC tar --list --verbose --full-time -zf "$scratch/epoch/$name.tar.gz" | awk '{ print $4 " " $5 }' | sort -u)
[[ $stamped == "2023-11-14 22:13:20" ]] || fail "SOURCE_DATE_EPOCH=1700000000 gave entries stamped $stamped"

[[ $status == 0 ]] || exit $status

# Built and tested from the tarball alone, far from the git tree.
mkdir -p "$scratch/unpacked"
tar -xzf "$tarball" -C "$scratch/unpacked" || { echo "FAIL: the tarball does not unpack"; exit 1; }
tree=$scratch/unpacked/$name
git -C "$tree" rev-parse --git-dir >/dev/null 2>&1 && { echo "FAIL: a git tree around $tree"; exit 1; }
options=(-DFORMATNAME_BENCHMARKS=OFF -DFORMATNAME_FUZZERS=OFF -DFORMATNAME_TESTS=ON)
if ! cmake -S "$tree" -B "$scratch/build" "${options[@]}" >"$scratch/configure.log" 2>&1; then
    tail -n 40 "$scratch/configure.log"
    echo "FAIL: the unpacked tarball does not configure"
    exit 1
fi
if ! cmake --build "$scratch/build" -j "$jobs" >"$scratch/build.log" 2>&1; then
    grep -m 20 -B2 -A8 -E 'error|Error' "$scratch/build.log"
    echo "FAIL: the unpacked tarball does not build"
    exit 1
fi
if ! ctest --test-dir "$scratch/build" -L unit -j "$jobs" --output-on-failure >"$scratch/ctest.log" 2>&1; then
    tail -n 60 "$scratch/ctest.log"
    echo "FAIL: the unit tests fail in the unpacked tarball"
    exit 1
fi
passed=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$scratch/ctest.log")
[[ ${passed:-0} -gt 0 ]] || { tail -n 20 "$scratch/ctest.log"; echo "FAIL: no unit test ran"; exit 1; }

# Its own dist target makes the same tarball from its MANIFEST.
if ! cmake --build "$scratch/build" --target dist >"$scratch/dist.log" 2>&1; then
    cat "$scratch/dist.log"
    echo "FAIL: the dist target of the unpacked tarball failed"
    exit 1
fi
cmp "$tarball" "$scratch/build/$name.tar.gz" || fail "the unpacked tarball's dist target wrote another tarball"

[[ $status == 0 ]] && echo "dist: $name.tar.gz the same on every run ($(wc -l <<<"$names") entries); built and $passed unit tests passed from it"
exit $status
