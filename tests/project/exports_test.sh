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

# Every node of the script: a release that added calls has one of its own.
nodes=$(sed -n 's/^[[:space:]]*\([A-Za-z_][A-Za-z0-9_.]*\)[[:space:]]*{.*/\1/p' "$map")
if [[ -z $nodes ]]; then
    echo "FAIL: no version node in $map"
    exit 1
fi
node=$(head -n1 <<<"$nodes")
is_node() { grep -qxF -- "$1" <<<"$nodes"; }

symbols=$(nm -D --defined-only "$lib") || { echo "FAIL: nm -D $lib"; exit 1; }
want=$(grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$list" | sort -u)
# Each version node itself is an absolute symbol of that name.
have=$(awk -v nodes="$nodes" 'BEGIN { split(nodes, n, "\n"); for (i in n) node[n[i]] = 1 }
       !($3 in node) { sub(/@.*/, "", $3); print $3 }' <<<"$symbols" | sort -u)

status=0
if ! diff_out=$(diff -u <(echo "$want") <(echo "$have")); then
    echo "FAIL: the defined dynamic symbols of $lib differ from $list"
    echo "(- expected only, + defined only)"
    echo "$diff_out" | tail -n +3
    status=1
fi
while read -r n; do
    if ! awk -v node="$n" '$2 == "A" && $3 == node { found = 1 } END { exit !found }' <<<"$symbols"; then
        echo "FAIL: version node $n is not defined"
        status=1
    fi
done <<<"$nodes"
unversioned=""
while read -r _ _ sym; do
    [[ -z $sym ]] && continue
    is_node "$sym" && continue
    version=${sym#*@@}
    if [[ $version == "$sym" ]] || ! is_node "$version"; then unversioned+="$sym"$'\n'; fi
done < <(awk 'NF == 3' <<<"$symbols")
if [[ -n $unversioned ]]; then
    echo "FAIL: symbols without a default version of $map:"
    echo -n "$unversioned"
    status=1
fi
if [[ $status == 0 ]]; then
    echo "exports: $(wc -l <<<"$want") symbols and version nodes $(echo $nodes), as listed"
fi
exit $status
