#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The ABI of the shared library: exactly the symbols of the exports list are
# defined, each under the version node of the linker script, and nothing
# else leaks out (a helper left without hidden visibility, an inline of the
# C++ runtime).
#
# Usage: exports_test.sh LIBRARY EXPORTS_LIST VERSION_SCRIPT
set -u
lib=${1:?library}
list=${2:?exports list}
map=${3:?version script}

node=$(sed -n 's/^[[:space:]]*\([A-Za-z_][A-Za-z0-9_.]*\)[[:space:]]*{.*/\1/p' "$map" | head -n1)
if [[ -z $node ]]; then
    echo "FAIL: no version node in $map"
    exit 1
fi

symbols=$(nm -D --defined-only "$lib") || { echo "FAIL: nm -D $lib"; exit 1; }
want=$(grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$list" | sort -u)
# The version node itself is an absolute symbol of that name.
have=$(awk -v node="$node" '$3 != node { sub(/@.*/, "", $3); print $3 }' <<<"$symbols" | sort -u)

status=0
if ! diff_out=$(diff -u <(echo "$want") <(echo "$have")); then
    echo "FAIL: the defined dynamic symbols of $lib differ from $list"
    echo "(- expected only, + defined only)"
    echo "$diff_out" | tail -n +3
    status=1
fi
if ! awk -v node="$node" '$2 == "A" && $3 == node { found = 1 } END { exit !found }' <<<"$symbols"; then
    echo "FAIL: version node $node is not defined"
    status=1
fi
unversioned=$(awk -v node="$node" '$3 != node && $3 !~ ("@@" node "$") { print $3 }' <<<"$symbols")
if [[ -n $unversioned ]]; then
    echo "FAIL: symbols without the default version $node:"
    echo "$unversioned"
    status=1
fi
if [[ $status == 0 ]]; then
    echo "exports: $(wc -l <<<"$want") symbols and version node $node, as listed"
fi
exit $status
