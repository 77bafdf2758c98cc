#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# What the shipped binaries need at run time: no libstdc++ (a camera's
# flash has no room for it). The library and the tool are C++ that keeps
# to the C library; a new std:: container or an exception would bring
# the C++ runtime back in as a NEEDED entry. Nor GLib, nor the status
# cache client library: the library loads them when first needed. The
# tool needs the library, json-c and the C library and nothing else, so
# that a package's dependencies come from those alone.
#
# Usage: runtime_test.sh LIBRARY [TOOL]
set -u
library=${1:?library}
tool=${2:-}
status=0
for binary in "$library" ${tool:+"$tool"}; do
    needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') ||
        { echo "FAIL: readelf -d $binary"; status=1; continue; }
    if grep -q '^libstdc++' <<<"$needed"; then
        echo "FAIL: $binary needs libstdc++:"
        echo "$needed"
        status=1
    elif grep -q '^libglib' <<<"$needed"; then
        echo "FAIL: $binary links GLib, which is to be loaded when first needed:"
        echo "$needed"
        status=1
    elif grep -q '^libstatuscache' <<<"$needed"; then
        echo "FAIL: $binary links the status cache client library, which is to be found when first needed:"
        echo "$needed"
        status=1
    else
        echo "$(basename "$binary"): needs $(tr '\n' ' ' <<<"$needed")"
    fi
done

[[ -n $tool ]] || exit $status
# The tool's own: libm is the C library's, and 32-bit ARM's compilers call
# libgcc_s for 64-bit division.
allowed='^(libformatname\.so\.1|libjson-c\.so\.[0-9]+|libc\.so\.[0-9]+|libm\.so\.[0-9]+)$'
if readelf -h "$tool" | grep -q 'Machine:.*ARM$'; then
    allowed='^(libformatname\.so\.1|libjson-c\.so\.[0-9]+|libc\.so\.[0-9]+|libm\.so\.[0-9]+|libgcc_s\.so\.1)$'
fi
needed=$(readelf -d "$tool" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
other=$(grep -Ev "$allowed" <<<"$needed")
if [[ -n $other ]]; then
    echo "FAIL: the tool needs more than the library, json-c and the C library: $(tr '\n' ' ' <<<"$other")"
    status=1
fi
grep -qx 'libformatname.so.1' <<<"$needed" || { echo "FAIL: the tool does not link libformatname.so.1"; status=1; }
exit $status
