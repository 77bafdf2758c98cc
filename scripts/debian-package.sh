#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Builds the Debian packages from the tree as it is, as a distribution's
# packager would, and tests them:
#   - the source tarball of the dist target, as the upstream tarball
#     (libformatname_VERSION.orig.tar.gz), unpacked in a scratch folder with
#     packaging/debian/ as its debian/;
#   - the source package (dpkg-source -b) and the binary packages
#     (dpkg-buildpackage -us -uc -b), which build and run the test suite and
#     compare the library with the symbols file;
#   - lintian over both, failing on any error or warning; informational and
#     pedantic tags are shown;
#   - the packages unpacked into a scratch root (dpkg -x): their files and
#     dependencies, and a C host built there with pkg-config and with the
#     CMake package, run against the packaged library.
# Installs what it needs when it is missing (as root, or through sudo).
#
#   bash scripts/debian-package.sh
#
# JOBS sets the parallelism (default: the number of processors);
# FORMATNAME_DEBIAN_BUILD the scratch folder (default: build-debian/ in the
# source tree, emptied first). The packages stay there.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
started=$SECONDS
jobs=${JOBS:-$(nproc)}

ensure_packages dpkg-dev debhelper fakeroot lintian cmake gzip tar git gcc pkg-config binutils

fail() { echo "== debian: FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^#define FORMATNAME_VERSION "\([^"]*\)"$/\1/p' include/formatname.h)
[[ -n $version ]] || fail "no FORMATNAME_VERSION in include/formatname.h"
deb_version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
[[ ${deb_version%-*} == "$version" ]] ||
    fail "packaging/debian/changelog is at $deb_version, the header at $version: add a changelog entry"
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
multiarch=$(dpkg-architecture -q DEB_HOST_MULTIARCH)

work=${FORMATNAME_DEBIAN_BUILD:-build-debian}
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
name=libformatname-$version
orig=$work/libformatname_$version.orig.tar.gz

echo "== debian: the source tarball"
cmake -DSOURCE="$PWD" -DNAME="$name" -DOUTPUT="$orig" -P cmake/dist.cmake
tar -xzf "$orig" -C "$work"
tree=$work/$name
cp -r packaging/debian "$tree/debian"

# The build dependencies as debian/control names them; an alternative is
# satisfied by its first package.
unmet=$(cd "$tree" && dpkg-checkbuilddeps 2>&1 >/dev/null | sed -n 's/.*Unmet build dependencies: //p') || true
if [[ -n $unmet ]]; then
    # "a (>= 1) | b, c <!nocheck>" -> a c; debhelper-compat is debhelper's.
    mapfile -t wanted < <(sed -e 's/([^)]*)//g' -e 's/<[^>]*>//g' -e 's/|[^,]*//g' <<<"$unmet" |
        tr ' ,' '\n\n' | sed -e '/^$/d' -e 's/^debhelper-compat$/debhelper/')
    ensure_packages "${wanted[@]}"
fi
(cd "$tree" && dpkg-checkbuilddeps) || fail "build dependencies still missing"

echo "== debian: the source package"
(cd "$work" && dpkg-source -b "$name") >"$work/source.log" 2>&1 ||
    { cat "$work/source.log"; fail "dpkg-source -b"; }

echo "== debian: dpkg-buildpackage -us -uc -b (parallel=$jobs)"
build_started=$SECONDS
if ! (cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
        dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1; then
    tail -n 80 "$work/build.log"
    fail "dpkg-buildpackage (log: $work/build.log)"
fi
build_seconds=$((SECONDS - build_started))
tests=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2 tests, \1 failed/p' "$work/build.log" | tail -n1)
echo "== debian: built in ${build_seconds}s (${tests:-no test run})"

changes=$work/libformatname_${deb_version}_$arch.changes
dsc=$work/libformatname_$deb_version.dsc
[[ -f $changes ]] || fail "no $changes"
for p in libformatname1 libformatname-dev formatname-tools; do
    [[ -f $work/${p}_${deb_version}_$arch.deb ]] || fail "no package $p"
done

echo "== debian: lintian"
# Errors and warnings fail; the other tags are shown, and the overrides in
# the package (each says why) as O: lines, which lintian would count as
# failures if it judged (hence the judgement here).
if ! lintian --display-info --pedantic --show-overrides --fail-on none --tag-display-limit 0 \
        "$dsc" "$changes" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log"
    fail "lintian did not run"
fi
grep -v '^running with root privileges' "$work/lintian.log" || true
if grep -q '^[EW]:' "$work/lintian.log"; then
    fail "lintian: errors or warnings"
fi
echo "== debian: lintian: $(grep -c '^[EW]:' "$work/lintian.log" || true) errors or warnings, $(grep -c '^[IP]:' "$work/lintian.log" || true) informational or pedantic tags, $(grep -c '^O:' "$work/lintian.log" || true) overridden"

echo "== debian: the packages in a scratch root"
root=$work/root
for p in libformatname1 libformatname-dev formatname-tools; do
    dpkg -x "$work/${p}_${deb_version}_$arch.deb" "$root"
done
lib=$root/usr/lib/$multiarch
[[ -f $lib/libformatname.so.$version ]] || fail "no libformatname.so.$version in libformatname1"
dynamic=$(readelf -d "$lib/libformatname.so.$version")
if grep -qE '\((RUNPATH|RPATH)\)' <<<"$dynamic"; then
    fail "the packaged library has a search path of its own: $(grep -E 'RUNPATH|RPATH' <<<"$dynamic")"
fi
stray=$(cd "$root" && find . -name 'libstatuscache*')
[[ -z $stray ]] || fail "a status cache library in the packages: $stray"
depends=$(dpkg-deb -f "$work/libformatname1_${deb_version}_$arch.deb" Depends)
grep -q statuscache <<<"$depends" && fail "libformatname1 depends on a status cache package: $depends"
tool_depends=$(dpkg-deb -f "$work/formatname-tools_${deb_version}_$arch.deb" Depends)
grep -q 'libformatname1 (>= ' <<<"$tool_depends" || fail "formatname-tools does not depend on libformatname1: $tool_depends"
echo "libformatname1 Depends: $depends; Recommends: $(dpkg-deb -f "$work/libformatname1_${deb_version}_$arch.deb" Recommends)"
echo "formatname-tools Depends: $tool_depends"

# A C host against the root alone: pkg-config sees only the root's files,
# and the packaged library is the one that runs.
host=$work/host
mkdir -p "$host"
export PKG_CONFIG_SYSROOT_DIR=$root
export PKG_CONFIG_LIBDIR=$lib/pkgconfig:$root/usr/share/pkgconfig
flags=$(pkg-config --cflags --libs formatname) || fail "pkg-config --cflags --libs formatname in the root"
# shellcheck disable=SC2086 # the flags are words
gcc -std=c99 -Wall -Wextra -Werror tests/project/consumer/consumer.c -o "$host/consumer" $flags ||
    fail "a host built with pkg-config against the root"
out=$(LD_LIBRARY_PATH=$lib "$host/consumer") || fail "the host built with pkg-config: $out"
loaded=$(LD_LIBRARY_PATH=$lib ldd "$host/consumer" | sed -n 's/.*libformatname\.so\.1 => \([^ ]*\).*/\1/p')
[[ $loaded == "$lib/libformatname.so.1" ]] || fail "the host loaded $loaded, not the packaged library"
unset PKG_CONFIG_SYSROOT_DIR PKG_CONFIG_LIBDIR
cmake -S tests/project/consumer -B "$host/cmake" -DCMAKE_PREFIX_PATH="$root/usr" \
    -DCMAKE_FIND_ROOT_PATH="$root" >"$host/cmake.log" 2>&1 &&
    cmake --build "$host/cmake" >>"$host/cmake.log" 2>&1 ||
    { cat "$host/cmake.log"; fail "a host built with the CMake package of the root"; }
LD_LIBRARY_PATH=$lib "$host/cmake/consumer" >/dev/null || fail "the host built with the CMake package"
tool_version=$(LD_LIBRARY_PATH=$lib "$root/usr/bin/formatname" --version) || fail "formatname --version from the root"
grep -q "$version" <<<"$tool_version" || fail "formatname --version says: $tool_version"
echo "== debian: a host built with pkg-config and with the CMake package of the root runs: $out"

echo "== debian: packages of $deb_version for $arch built, linted and installed in $((SECONDS - started))s (dpkg-buildpackage ${build_seconds}s)"
