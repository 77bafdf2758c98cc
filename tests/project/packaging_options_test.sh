#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The packages in packaging/ against the tree they build: every
# -DFORMATNAME_* option the Debian rules, the Yocto recipe and the Buildroot
# package pass is an option the CMake files declare; every option declared
# is passed by each of them or left out on purpose (the list below, each
# with its reason); their versions are the header's; their license
# checksums are those of LICENSE.
#
# Usage: packaging_options_test.sh SOURCE_DIR
set -u
source=${1:?source dir}
status=0
fail() { echo "FAIL: $*"; status=1; }

# Options no package passes, and why. An entry that the CMake files no
# longer declare is an error too.
declare -A left_out=(
    [FORMATNAME_SANITIZE]="a development build (AddressSanitizer)"
    [FORMATNAME_THREAD_SANITIZER]="a development build (ThreadSanitizer, clang)"
    [FORMATNAME_SYSTEM_STATUSCACHE]="the camera's status cache client library is found at run time; linking it is an integrator's choice"
    [FORMATNAME_TESTS_THROUGH_EMULATOR]="a cross build's tests only, which no package runs on the build machine"
)

# Declared: option(NAME ...) and set(NAME ... CACHE ...) in the tree's CMake
# files, not in build trees, an unpacked package build or npm's modules.
mapfile -t cmake_files < <(find "$source" \( -path "$source/build*" -o -path "$source/packaging" \
    -o -name node_modules -o -name .git \) -prune -o \( -name CMakeLists.txt -o -name '*.cmake' \) -type f -print)
[[ ${#cmake_files[@]} -gt 0 ]] || { echo "FAIL: no CMake files under $source"; exit 1; }
declared=$( { grep -ohE '^\s*option\(\s*FORMATNAME_[A-Z0-9_]+' "${cmake_files[@]}" | sed -E 's/.*\(\s*//'
              grep -ohE '^\s*set\(\s*FORMATNAME_[A-Z0-9_]+\s[^)]*\sCACHE\s' "${cmake_files[@]}" |
                  sed -E 's/^\s*set\(\s*([A-Z0-9_]+).*/\1/'; } | sort -u)
[[ -n $declared ]] || { echo "FAIL: no FORMATNAME_ option declared"; exit 1; }

for name in "${!left_out[@]}"; do
    grep -qx "$name" <<<"$declared" || fail "left out on purpose, but not declared any more: $name"
done

check_passes() { # WHAT FILE
    local what=$1 file=$2 passed name
    [[ -f $file ]] || { fail "$what: no $file"; return; }
    passed=$(grep -oE -- '-DFORMATNAME_[A-Z0-9_]+=' "$file" | sed 's/^-D//; s/=$//' | sort -u)
    while read -r name; do
        [[ -z $name ]] && continue
        grep -qx "$name" <<<"$declared" || fail "$what passes -D$name, which CMakeLists does not declare"
    done <<<"$passed"
    while read -r name; do
        [[ -n ${left_out[$name]:-} ]] && continue
        grep -qx "$name" <<<"$passed" ||
            fail "$what does not pass $name: pass it, or add it to this test's list of options left out, with the reason"
    done <<<"$declared"
}
check_passes "Debian rules" "$source/packaging/debian/rules"
check_passes "Yocto recipe" "$source/packaging/yocto/libformatname_$(sed -n 's/^#define FORMATNAME_VERSION "\([^"]*\)"$/\1/p' "$source/include/formatname.h").bb"
check_passes "Buildroot package" "$source/packaging/buildroot/libformatname/libformatname.mk"

# Versions: the header's everywhere.
version=$(sed -n 's/^#define FORMATNAME_VERSION "\([^"]*\)"$/\1/p' "$source/include/formatname.h")
[[ -n $version ]] || fail "no FORMATNAME_VERSION in the header"
recipes=$(cd "$source/packaging/yocto" && ls ./*.bb 2>/dev/null | sed 's,^\./,,')
[[ $recipes == "libformatname_$version.bb" ]] || fail "Yocto recipes '$recipes', not libformatname_$version.bb"
br_version=$(sed -n 's/^LIBFORMATNAME_VERSION = //p' "$source/packaging/buildroot/libformatname/libformatname.mk")
[[ $br_version == "$version" ]] || fail "Buildroot's LIBFORMATNAME_VERSION is '$br_version', the header's $version"
deb_version=$(sed -n '1s/^libformatname (\([^)]*\)).*/\1/p' "$source/packaging/debian/changelog")
[[ ${deb_version%-*} == "$version" ]] || fail "debian/changelog is at '$deb_version', the header at $version"
grep -q "^## $version " "$source/CHANGELOG.md" || fail "CHANGELOG.md has no entry for $version"

# The license: MIT, with the checksums of the LICENSE file.
md5=$(md5sum "$source/LICENSE" | cut -d' ' -f1)
sha256=$(sha256sum "$source/LICENSE" | cut -d' ' -f1)
recipe=$source/packaging/yocto/libformatname_$version.bb
grep -qx 'LICENSE = "MIT"' "$recipe" || fail "the Yocto recipe's LICENSE is not MIT"
grep -qx "LIC_FILES_CHKSUM = \"file://LICENSE;md5=$md5\"" "$recipe" ||
    fail "the Yocto recipe's LIC_FILES_CHKSUM is not file://LICENSE;md5=$md5"
mk=$source/packaging/buildroot/libformatname/libformatname.mk
grep -qx 'LIBFORMATNAME_LICENSE = MIT' "$mk" || fail "Buildroot's LIBFORMATNAME_LICENSE is not MIT"
grep -qx 'LIBFORMATNAME_LICENSE_FILES = LICENSE' "$mk" || fail "Buildroot's LIBFORMATNAME_LICENSE_FILES is not LICENSE"
grep -qE "^sha256 +$sha256 +LICENSE$" "$source/packaging/buildroot/libformatname/libformatname.hash" ||
    fail "libformatname.hash does not hold LICENSE's sha256 $sha256"
[[ -f $source/LICENSES/MIT.txt ]] || fail "no LICENSES/MIT.txt for the MIT the packages declare"

[[ $status == 0 ]] && echo "packaging: $(wc -l <<<"$declared") options declared, each passed by the Debian, Yocto and Buildroot packages or left out on purpose (${#left_out[@]}); versions $version, LICENSE's checksums"
exit $status
