#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The Debian symbols file against the built library, as dpkg-gensymbols
# compares them when the package is built: the same symbols under the same
# version nodes, each with the release of its node (FORMATNAME_1 1.0.0,
# FORMATNAME_1.N 1.N.0), so that a call added to the library without its
# line, or under another node, fails here and not only in a package build.
#
# Usage: debian_symbols_test.sh LIBRARY SYMBOLS_FILE
set -u
lib=${1:?library}
symbols=${2:?symbols file}
status=0
fail() { echo "FAIL: $*"; status=1; }

soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
head_line=$(grep -v '^#' "$symbols" | head -n1)
[[ $head_line == "$soname libformatname1 #MINVER#" ]] ||
    fail "the symbols file starts '$head_line', not '$soname libformatname1 #MINVER#'"

# name@NODE of every defined dynamic symbol; a node itself is an absolute
# symbol of its own name, which dpkg-gensymbols writes as NODE@NODE.
have=$(nm -D --defined-only "$lib" | awk '
    $2 == "A" { print $3 "@" $3; next }
    { sub(/@@/, "@", $3); print $3 }' | sort -u)
listed=$(awk '/^ / { print $1 }' "$symbols" | sort -u)
if ! out=$(diff -u <(echo "$listed") <(echo "$have")); then
    fail "the symbols of $symbols differ from those $lib defines (- listed only, + defined only):"
    echo "$out" | tail -n +3
fi

# Each with the release of its node.
wrong=$(awk '/^ / {
    node = $1; sub(/^[^@]*@/, "", node)
    if (node == "FORMATNAME_1") want = "1.0.0"
    else if (node ~ /^FORMATNAME_1\.[0-9]+$/) { want = node; sub(/^FORMATNAME_1\./, "1.", want); want = want ".0" }
    else want = "(no release for this node)"
    if ($2 != want) print $1 " " $2 ", not " want
}' "$symbols")
[[ -z $wrong ]] || fail "symbols with another version than their node's release: $wrong"

[[ $status == 0 ]] && echo "debian symbols: $(wc -l <<<"$have") symbols and nodes of $soname, each with its node's release"
exit $status
