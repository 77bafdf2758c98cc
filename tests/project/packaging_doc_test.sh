#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# docs/packaging.md against the tree: the binding example runs as written
# against the built library and prints what the page says it prints; the
# page names every option the CMake files declare, every Debian package,
# and the file names of this version; it and docs/building.md end with a
# whole sentence.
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
status=0
# Options: option(NAME ...) and set(NAME ... CACHE ...) of the tree's CMake
# files, not of build trees or an unpacked package build.
mapfile -t cmake_files < <(find "$source" \( -path "$source/build*" -o -path "$source/packaging" \
    -o -name node_modules -o -name .git \) -prune -o \( -name CMakeLists.txt -o -name '*.cmake' \) -type f -print)
options=$( { grep -ohE '^\s*option\(\s*[A-Z][A-Z0-9_]+' "${cmake_files[@]}" | sed -E 's/.*\(\s*//'
             grep -ohE '^\s*set\(\s*FORMATNAME_[A-Z0-9_]+\s[^)]*\sCACHE\s' "${cmake_files[@]}" |
                 sed -E 's/^\s*set\(\s*([A-Z0-9_]+).*/\1/'; } | sort -u)
for option in $options; do
    grep -qF "\`$option\`" "$page" || { echo "FAIL: $page does not name the option $option"; status=1; }
done
for package in $(sed -n 's/^Package: //p' "$source/packaging/debian/control"); do
    grep -qF "\`$package\`" "$page" || { echo "FAIL: $page does not name the Debian package $package"; status=1; }
done
version=$(sed -n 's/^#define FORMATNAME_VERSION "\([^"]*\)"$/\1/p' "$source/include/formatname.h")
for name in "libformatname.so.$version" "libformatname-$version.tar.gz" "libformatname_$version.bb"; do
    grep -qF "$name" "$page" || { echo "FAIL: $page does not name $name (version $version)"; status=1; }
done
stale=$(grep -oE 'libformatname(\.so\.|-|_)[0-9]+\.[0-9]+\.[0-9]+' "$page" | grep -vF "$version" | sort -u | tr '\n' ' ')
[[ -z $stale ]] || { echo "FAIL: $page names other versions than $version: $stale"; status=1; }
for doc in "$page" "$source/docs/building.md"; do
    last=$(grep -v '^[[:space:]]*$' "$doc" | tail -n1)
    [[ $last =~ ([.:!?\)]|\`\`\`|\|)$ ]] || { echo "FAIL: $doc ends mid-sentence: $last"; status=1; }
done
[[ $status == 0 ]] || exit 1
echo "packaging: the binding example prints what the page says; $(wc -w <<<"$options") options, the Debian packages and version $version named"
