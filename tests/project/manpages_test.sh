#!/usr/bin/env bash
# The manual pages are the texts they document: formatname(1) is what
# scripts/manpage.py makes of the tool's --help, libformatname(3) what it
# makes of formatname.h. A change of the help text or of the header without
# the pages fails here, with the command that updates them.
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

"$tool" --help >"$scratch/help.txt" || fail "$tool --help"
"$python" "$source/scripts/manpage.py" tool "$scratch/help.txt" "$source/include/formatname.h" \
    >"$scratch/formatname.1" || fail "manpage.py tool"
"$python" "$source/scripts/manpage.py" library "$source/include/formatname.h" \
    >"$scratch/libformatname.3" || fail "manpage.py library"
for page in formatname.1 libformatname.3; do
    if ! diff -u "$source/man/$page" "$scratch/$page" >"$scratch/diff"; then
        fail "man/$page is not what the tool's --help and the header give; update it as scripts/manpage.py says"
        head -n 40 "$scratch/diff"
    fi
done

# Where groff is at hand, the pages render without warnings.
if command -v groff >/dev/null 2>&1; then
    for page in formatname.1 libformatname.3; do
        warnings=$(groff -man -ww -z "$source/man/$page" 2>&1)
        [[ -z $warnings ]] || fail "groff warns about man/$page: $warnings"
    done
fi

[[ $status == 0 ]] && echo "manual pages: formatname(1) and libformatname(3) match --help and the header"
exit $status
