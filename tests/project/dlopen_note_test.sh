#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# GLib and the status cache client library are loaded at run time, not
# linked, and declared where packaging tools look: the library's ELF notes
# ".note.dlopen" (vendor FDO, type 0x407c0c0a) hold JSON arrays of
# features, one naming libglib-2.0.so.0 and one libstatuscache.so.1, the
# library has no NEEDED entry for either, and formatname.pc names neither
# (a host builds and links nothing of them, on a machine without GLib's
# files).
#
# Usage: dlopen_note_test.sh LIBRARY PKGCONFIG_FILE PYTHON
set -u
lib=${1:?library}
pc=${2:?formatname.pc}
python=${3:?python}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# Older readelf knows no decoder for the note's type and exits 1 after
# printing it: its output is what counts.
notes=$(readelf -nW "$lib" 2>&1)
grep -q 'Displaying notes found in: .note.dlopen' <<<"$notes" || fail "readelf -n shows no .note.dlopen in $lib"
grep -Eq '^ *FDO +0x[0-9a-f]+.*(0x407c0c0a|FDO_DLOPEN_METADATA)' <<<"$notes" ||
    fail "no note of vendor FDO and type 0x407c0c0a: $notes"

# The note read straight from the file's section table, for an ELF of any
# class and byte order (the cross builds'), without binutils of its CPU.
"$python" - "$lib" <<'PY' || status=1
import json, struct, sys
data = open(sys.argv[1], "rb").read()
if data[:4] != b"\x7fELF":
    sys.exit("FAIL: not an ELF file")
wide = data[4] == 2
order = "<" if data[5] == 1 else ">"
if wide:
    shoff, = struct.unpack_from(order + "Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from(order + "HHH", data, 0x3A)
else:
    shoff, = struct.unpack_from(order + "I", data, 0x20)
    shentsize, shnum, shstrndx = struct.unpack_from(order + "HHH", data, 0x2E)


def section(k):
    base = shoff + k * shentsize
    if wide:
        name, kind, _, _, offset, size = struct.unpack_from(order + "IIQQQQ", data, base)
    else:
        name, kind, _, _, offset, size = struct.unpack_from(order + "IIIIII", data, base)
    return name, kind, offset, size


_, _, names_at, _ = section(shstrndx)
note = None
for k in range(shnum):
    name, kind, offset, size = section(k)
    end = data.index(b"\0", names_at + name)
    if data[names_at + name:end] == b".note.dlopen":
        if kind != 7:
            sys.exit("FAIL: .note.dlopen is not of type SHT_NOTE")
        note = data[offset:offset + size]
if note is None:
    sys.exit("FAIL: no section .note.dlopen")
found = []
while len(note) >= 12:
    namesz, descsz, kind = struct.unpack_from(order + "III", note, 0)
    name_end = 12 + ((namesz + 3) & ~3)
    found.append((note[12:12 + namesz], kind, note[name_end:name_end + descsz]))
    note = note[name_end + ((descsz + 3) & ~3):]
notes = [d for n, k, d in found if n == b"FDO\0" and k == 0x407c0c0a]
if not notes:
    sys.exit("FAIL: no dlopen note")
want = {"feature", "description", "priority", "soname"}
features = []
for desc in notes:
    if not desc.endswith(b"\0") or b"\0" in desc[:-1]:
        sys.exit("FAIL: a note's JSON is not one NUL-terminated string")
    array = json.loads(desc[:-1].decode())
    if not isinstance(array, list) or not array:
        sys.exit("FAIL: a note is not a JSON array of features: %r" % array)
    features += array
for f in features:
    if not isinstance(f, dict) or set(f) != want:
        sys.exit("FAIL: a feature without exactly %s: %r" % (sorted(want), f))
    if f["priority"] not in ("required", "recommended", "suggested"):
        sys.exit("FAIL: priority %r" % f["priority"])
    if not f["feature"] or not f["description"]:
        sys.exit("FAIL: empty feature or description: %r" % f)
sonames = sorted(tuple(f["soname"]) for f in features)
if sonames != [("libglib-2.0.so.0",), ("libstatuscache.so.1",)]:
    sys.exit("FAIL: the features load %r, not GLib and the status cache client, one each" % sonames)
PY

needed=$(readelf -dW "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
grep -q 'libglib' <<<"$needed" && fail "the library links GLib: $needed"
grep -q 'libstatuscache' <<<"$needed" && fail "the library links the status cache client: $needed"
grep -Eqi 'glib|statuscache' <(grep -v '^#' "$pc") && fail "$pc names GLib or the status cache: $(grep -Ei 'glib|statuscache' "$pc")"

[[ $status == 0 ]] && echo "dlopen note: libglib-2.0.so.0 and libstatuscache.so.1 declared in .note.dlopen, linked nowhere, not in formatname.pc"
exit $status
