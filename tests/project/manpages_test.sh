#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The manual pages are the texts they document: formatname(1) is what
# scripts/manpage.py makes of the tool's --help, libformatname(3) and the
# pages of the calls in man/man3/ what it makes of formatname.h,
# formatname(7) what it makes of the template reference. A change of the
# help text or of the header without the pages fails here, with the command
# that updates them.
#
# Usage: manpages_test.sh FORMATNAME_BINARY SOURCE_DIR PYTHON
set -u
tool=${1:?tool}
source=${2:?source dir}
python=${3:?python}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
fail() { echo "FAIL: $*"; status=1; }

# The template language's reference: docs/templates.md where the tree has
# it, else the README's section of it.
templates=$source/docs/templates.md
[[ -f $templates ]] || templates=$source/README.md

"$tool" --help >"$scratch/help.txt" || fail "$tool --help"
"$python" "$source/scripts/manpage.py" tool "$scratch/help.txt" "$source/include/formatname.h" \
    >"$scratch/formatname.1" || fail "manpage.py tool"
"$python" "$source/scripts/manpage.py" library "$source/include/formatname.h" \
    >"$scratch/libformatname.3" || fail "manpage.py library"
"$python" "$source/scripts/manpage.py" templates "$templates" "$source/include/formatname.h" \
    >"$scratch/formatname.7" || fail "manpage.py templates $templates"
"$python" "$source/scripts/manpage.py" calls "$source/include/formatname.h" "$scratch/man3" ||
    fail "manpage.py calls"
for page in formatname.1 libformatname.3 formatname.7; do
    if ! diff -u "$source/man/$page" "$scratch/$page" >"$scratch/diff"; then
        fail "man/$page is not what the tool's --help, the header and ${templates#"$source"/} give; update it as scripts/manpage.py says"
        head -n 40 "$scratch/diff"
    fi
done
if ! diff -ru "$source/man/man3" "$scratch/man3" >"$scratch/diff"; then
    fail "man/man3/ is not what the header gives; update it as scripts/manpage.py says"
    head -n 40 "$scratch/diff"
fi

# No page shows Markdown's code marks: a reader of man sees the name in
# bold, not in backticks (a lone one, as in the loader's "version
# `FORMATNAME_1.1' not found", is the message's own).
if marked=$(grep -lE '`[^`]*`' "$source"/man/*.[137] "$source"/man/man3/*.3); then
    fail "Markdown backticks in the manual pages: $marked"
fi

# Every page renders without a warning, the pages of the calls from the
# root of the manual as man reads them (a link page names its target from
# there).
if command -v groff >/dev/null 2>&1; then
    pages=(formatname.1 libformatname.3 formatname.7)
    for page in "$source"/man/man3/*.3; do pages+=("man3/${page##*/}"); done
    for page in "${pages[@]}"; do
        warnings=$(cd "$source/man" && groff -man -ww -z "$page" 2>&1)
        [[ -z $warnings ]] || fail "groff warns about man/$page: $warnings"
    done
else
    fail "no groff to render the pages with"
fi

# Every exported call and datum has its page under man 3, in a manual laid
# out as the install lays it out.
root=$scratch/manual
mkdir -p "$root/man1" "$root/man3" "$root/man7"
cp "$source/man/formatname.1" "$root/man1/"
cp "$source/man/libformatname.3" "$source/man/man3/"*.3 "$root/man3/"
cp "$source/man/formatname.7" "$root/man7/"
exports=$source/tests/exports.txt
while read -r name; do
    [[ -z $name || $name == \#* || $name == \[* ]] && continue
    if [[ ! -f $root/man3/$name.3 ]]; then
        fail "no page man3/$name.3 for the exported $name"
        continue
    fi
    if command -v man >/dev/null 2>&1; then
        text=$(MANWIDTH=80 MAN_KEEP_FORMATTING= man -M "$root" -P cat 3 "$name" 2>&1)
        grep -qw "$name" <<<"$text" || fail "man 3 $name does not show it: $(head -n 3 <<<"$text")"
    fi
done <"$exports"
for name in libformatname:3 formatname:7 formatname:1; do
    [[ -f $root/man${name#*:}/${name%:*}.${name#*:} ]] || fail "no page ${name%:*}(${name#*:})"
done

[[ $status == 0 ]] && echo "manual pages: match --help, the header and the template reference; every export has its page"
exit $status
