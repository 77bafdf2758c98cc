#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# What a camera image takes of the translations: every catalogue under the
# locale folder by default, only those of FORMATNAME_LANGUAGES, none with
# FORMATNAME_TRANSLATIONS=OFF; a language there is no catalogue of stops
# the configure. Only the catalogues are built and installed here.
#
# Usage: translations_install_test.sh SOURCE_DIR
set -u
source=${1:?source dir}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
all=$(grep -v '^#' "$source/po/LINGUAS" | sort | tr '\n' ' ')

# Configures with the options given, installs the catalogues into a DESTDIR
# and prints the languages installed.
installed() {
    local tree=$scratch/build$RANDOM
    cmake -S "$source" -B "$tree" -DFORMATNAME_TESTS=OFF -DFORMATNAME_BENCHMARKS=OFF \
        -DCMAKE_INSTALL_PREFIX=/usr "$@" >"$tree.log" 2>&1 || { cat "$tree.log"; return 1; }
    if cmake --build "$tree" --target help | grep formatname_translations >/dev/null; then
        cmake --build "$tree" --target formatname_translations >>"$tree.log" 2>&1 || { cat "$tree.log"; return 1; }
    fi
    DESTDIR=$tree/root cmake -P "$tree/po/cmake_install.cmake" >>"$tree.log" 2>&1 || { cat "$tree.log"; return 1; }
    [[ -d $tree/root ]] || return 0
    find "$tree/root" -type f | sed -n 's|^.*/usr/share/locale/\([^/]*\)/LC_MESSAGES/libformatname.mo$|\1|p' | sort | tr '\n' ' '
    find "$tree/root" -type f | grep -v '/usr/share/locale/[^/]*/LC_MESSAGES/libformatname.mo$' | sed 's/^/stray: /'
}

got=$(installed) || fail "default configure"
[[ $got == "$all" ]] || fail "by default every catalogue: '$got', not '$all'"
got=$(installed "-DFORMATNAME_LANGUAGES=ja;de") || fail "FORMATNAME_LANGUAGES=ja;de"
[[ $got == "de ja " ]] || fail "FORMATNAME_LANGUAGES=ja;de installs '$got'"
got=$(installed -DFORMATNAME_TRANSLATIONS=OFF) || fail "FORMATNAME_TRANSLATIONS=OFF"
[[ -z $got ]] || fail "FORMATNAME_TRANSLATIONS=OFF installs '$got'"
if out=$(cmake -S "$source" -B "$scratch/bad" -DFORMATNAME_TESTS=OFF -DFORMATNAME_BENCHMARKS=OFF \
        "-DFORMATNAME_LANGUAGES=de;nl" 2>&1); then
    fail "FORMATNAME_LANGUAGES with a language there is no catalogue of configures"
elif [[ $out != *"FORMATNAME_LANGUAGES: there is no po/nl.po"* ]]; then
    fail "the refusal does not name the language: $out"
fi
[[ $status == 0 ]] && echo "ok: the catalogues installed as the options say"
exit $status
