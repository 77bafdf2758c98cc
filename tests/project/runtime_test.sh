#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# What the shipped binaries need at run time: no libstdc++ (a camera's
# flash has no room for it). The library and the tool are C++ that keeps
# to the C library; a new std:: container or an exception would bring
# the C++ runtime back in as a NEEDED entry. Nor GLib: the library loads
# it when an event description first reads its file.
#
# Usage: runtime_test.sh BINARY...
set -u
status=0
for binary in "$@"; do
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
    else
        echo "$(basename "$binary"): needs $(tr '\n' ' ' <<<"$needed")"
    fi
done
exit $status
