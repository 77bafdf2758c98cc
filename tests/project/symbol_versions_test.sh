#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# A program built against a newer call does not start on a library from
# before that call: the loader refuses it at once and names the version
# node, instead of the program failing at its first call of it. The older
# library is a stand-in built here: a libformatname.so.1 that defines the
# calls of the first node of the exports list, and only that node. A
# program that uses only those calls records only that node and runs on
# it; one that uses a call of a later node records that node and is
# refused; both run on the built library.
#
# Usage: symbol_versions_test.sh CC SOURCE_DIR LIBRARY STATUSCACHE_DIR EXPORTS_LIST [EXTRA_FLAGS [EMULATOR...]]
set -u
cc=${1:?C compiler}
source=${2:?source dir}
lib=${3:?library}
scdir=${4:?status cache dir}
list=${5:?exports list}
extra=${6:-}
emulator=("${@:7}")
libdir=$(dirname "$lib")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# The symbols of each node of the list, in the list's order of nodes.
node_symbols() { awk -v want="$1" '/^\[.*\]$/ { node = substr($0, 2, length($0) - 2); next }
                                   node == want && !/^[[:space:]]*(#|$)/ { print $1 }' "$list"; }
first=$(sed -n 's/^\[\(.*\)\]$/\1/p' "$list" | head -n1)
later=$(sed -n 's/^\[\(.*\)\]$/\1/p' "$list" | sed -n 2p)
[[ -n $first && -n $later ]] || { echo "FAIL: $list names fewer than two version nodes"; exit 1; }
old_call=formatname_version
new_call=$(node_symbols "$later" | grep -x formatname_set_log_function)
node_symbols "$first" | grep -qx "$old_call" || fail "$old_call is not in $first"
[[ -n $new_call ]] || { echo "FAIL: formatname_set_log_function is not in $later"; exit 1; }

# The older library: every symbol of the first node, as a function that is
# never called.
mkdir "$scratch/old"
{
    echo "$first { global:"
    node_symbols "$first" | sed 's/$/;/'
    echo "local: *; };"
} >"$scratch/old.map"
node_symbols "$first" | sed 's/.*/int &(void) { return 0; }/' >"$scratch/old.c"
# shellcheck disable=SC2086
"$cc" $extra -shared -fPIC -fno-builtin -Wl,-soname,libformatname.so.1 -Wl,--version-script="$scratch/old.map" \
    "$scratch/old.c" -o "$scratch/old/libformatname.so.1" 2>"$scratch/build.log" ||
    { cat "$scratch/build.log"; echo "FAIL: the older library does not build"; exit 1; }

# Each program references its call and calls it only when asked to, so that
# what is tested is the start.
program() {
    local name=$1 call=$2
    cat >"$scratch/$name.c" <<C
#include <stdio.h>
#include <formatname.h>
int main(int argc, char **argv) {
    (void)argv;
    if (argc > 1) printf("%p\n", (void *)&$call);
    puts("started");
    return 0;
}
C
    # shellcheck disable=SC2086
    "$cc" -std=c99 -Wall -Wextra -Werror $extra -I"$source/include" "$scratch/$name.c" -o "$scratch/$name" \
        -L"$libdir" -lformatname -Wl,-rpath-link,"$scdir" 2>"$scratch/build.log" ||
        { cat "$scratch/build.log"; fail "the program calling $call does not build"; return 1; }
    local needs
    needs=$(readelf -VW "$scratch/$name" | sed -n 's/.*Name: \(FORMATNAME_[0-9.]*\).*/\1/p' | sort -u | tr '\n' ' ')
    [[ $needs == "$3 " ]] || fail "the program calling $call needs the nodes '$needs', not '$3'"
}
start() { LD_LIBRARY_PATH=$1:$scdir "${emulator[@]}" "$scratch/$2" 2>&1; }

if program old_calls "$old_call" "$first"; then
    out=$(start "$scratch/old" old_calls) || fail "a program of $first calls does not start on a library of $first: $out"
    out=$(start "$libdir" old_calls) || fail "a program of $first calls does not start on the built library: $out"
fi
if program new_calls "$new_call" "$later"; then
    if out=$(start "$scratch/old" new_calls); then
        fail "a program calling $new_call started on a library without $later: $out"
    else
        grep -qF "version \`$later' not found" <<<"$out" ||
            fail "a program calling $new_call was refused without naming $later: $out"
    fi
    out=$(start "$libdir" new_calls) || fail "a program calling $new_call does not start on the built library: $out"
fi

[[ $status == 0 ]] && echo "symbol versions: a program needing $later is refused by a library of $first only, naming the node"
exit $status
