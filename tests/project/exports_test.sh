#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The ABI of the shared library: exactly the symbols of the exports list are
# defined, each as the default version of the node the list puts it under,
# every node of the list is defined and inherits the one before it, and
# nothing else leaks out (a helper left without hidden visibility, an
# inline of the C++ runtime). The version script names the same nodes.
#
# Usage: exports_test.sh LIBRARY EXPORTS_LIST VERSION_SCRIPT
set -u
lib=${1:?library}
list=${2:?exports list}
map=${3:?version script}
status=0
fail() { echo "FAIL: $*"; status=1; }

# "symbol node" for every symbol of the list, and the nodes in their order.
want=$(awk '/^[[:space:]]*(#|$)/ { next }
            /^\[.*\]$/ { node = substr($0, 2, length($0) - 2); next }
            { print $1, (node == "" ? "(no node)" : node) }' "$list" | sort)
nodes=$(sed -n 's/^\[\(.*\)\]$/\1/p' "$list")
[[ -n $nodes ]] || { echo "FAIL: no [NODE] line in $list"; exit 1; }
map_nodes=$(sed -n 's/^[[:space:]]*\(FORMATNAME_[0-9.]*\)[[:space:]]*{.*/\1/p' "$map")
[[ $map_nodes == "$nodes" ]] || fail "the nodes of $map ($(echo $map_nodes)) are not those of $list ($(echo $nodes))"

symbols=$(nm -D --defined-only "$lib") || { echo "FAIL: nm -D $lib"; exit 1; }
# A node is an absolute symbol of its own name; every other symbol carries
# its node after "@@" (the default version) or "@" (a hidden older one).
have=$(awk '$2 != "A" { split($3, part, "@+"); print part[1], ($3 ~ /@@/ ? part[2] : "(not default) " part[2]) }' \
    <<<"$symbols" | sort)
if ! diff_out=$(diff -u <(echo "$want") <(echo "$have")); then
    fail "the defined dynamic symbols of $lib or their nodes differ from $list (- listed only, + defined only):"
    echo "$diff_out" | tail -n +3
fi

# Each node defined, each inheriting the one listed before it: a program
# that needs a later node runs on every library that has it.
defs=$(readelf -VW "$lib")
parent=""
for node in $nodes; do
    awk -v node="$node" '$2 == "A" && $3 == node { found = 1 } END { exit !found }' <<<"$symbols" ||
        fail "version node $node is not defined"
    got=$(awk -v node="$node" '/Name:/ { current = $NF } /Parent 1:/ && current == node { print $NF }' <<<"$defs")
    [[ $got == "$parent" ]] || fail "version node $node inherits '${got}', not '${parent}'"
    parent=$node
done
extra=$(awk '$2 == "A" { print $3 }' <<<"$symbols" | grep -vxF -f <(echo "$nodes"))
[[ -z $extra ]] || fail "version nodes not in $list: $extra"

if [[ $status == 0 ]]; then
    echo "exports: $(wc -l <<<"$want") symbols in the nodes $(echo $nodes), as listed"
fi
exit $status
