#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The binding example of docs/packaging.md runs as written against the
# built library and prints what the page says it prints.
#
# Usage: packaging_doc_test.sh SOURCE_DIR LIBRARY_DIR STATUSCACHE_DIR PYTHON
set -u
source=${1:?source dir}
libdir=${2:?library dir}
scdir=${3:?status cache dir}
python=${4:?python}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

page=$source/docs/packaging.md
awk '/^```python$/ { inside = 1; next } inside && /^```$/ { exit } inside { print }' "$page" >"$scratch/example.py"
[[ -s $scratch/example.py ]] || { echo "FAIL: no Python example in $page"; exit 1; }
if ! out=$(cd "$scratch" && TZ=UTC LD_LIBRARY_PATH=$libdir:$scdir "$python" example.py 2>&1); then
    echo "FAIL: the example of $page failed: $out"
    exit 1
fi
want=$'27 rec_20231114_221320.250.jpg\nformatname[4]: formatname_exit used with NULL argument'
if [[ $out != "$want" ]]; then
    echo "FAIL: the example of $page printed:"
    echo "$out"
    echo "not:"
    echo "$want"
    exit 1
fi
echo "packaging: the binding example prints what the page says"
