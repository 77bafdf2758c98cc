#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The shell sessions of the documents, run as a reader would type them and
# compared with what they show. A session is a fenced block marked
# "console": a line "$ COMMAND" is run, and the lines up to the next
# "$ " line are its standard output. Each block runs in a fresh shell (an
# "export" holds for the rest of its block), in a scratch directory where
# "demo" is the source tree's demo folder, with the built tool on PATH and
# nothing else of the caller's environment. Exit statuses are not compared:
# a session may show a check that finds something.
#
# Usage: docs_console_test.sh FORMATNAME_BINARY SOURCE_DIR DOCUMENT...
set -u
tool=${1:?tool}
source=${2:?source dir}
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
fail() { echo "FAIL: $*"; status=1; }

[[ $(basename "$tool") == formatname ]] || { echo "the tool must be named formatname: $tool"; exit 1; }
tool_dir=$(cd "$(dirname "$tool")" && pwd)

for document in "$@"; do
    path=$source/$document
    [[ -f $path ]] || { fail "$document: no such document"; continue; }
    blocks=$scratch/blocks/$document
    mkdir -p "$blocks"
    # Splits every console block into block.N/cmd.M (the command),
    # block.N/want.M (its output) and block.N/line.M (where it stands).
    awk -v dir="$blocks" '
        /^```console[[:space:]]*$/ { inside = 1; ++block; cmd = 0; system("mkdir -p " dir "/" block); next }
        inside && /^```[[:space:]]*$/ { inside = 0; next }
        !inside { next }
        /^\$ / {
            ++cmd
            base = dir "/" block
            printf "%s\n", substr($0, 3) > (base "/cmd." cmd)
            printf "" > (base "/want." cmd)
            printf "%d\n", NR > (base "/line." cmd)
            next
        }
        cmd > 0 { printf "%s\n", $0 >> (dir "/" block "/want." cmd) }
    ' "$path"
    found=0
    for block in "$blocks"/*/; do
        [[ -d $block ]] || continue
        block=${block%/}
        found=1
        work=$scratch/work
        rm -rf "$work"
        mkdir -p "$work"
        ln -s "$source/demo" "$work/demo"
        # One script per block, so that what a command exports holds for
        # the commands after it.
        script=$block/run.sh
        : >"$script"
        for cmd in "$block"/cmd.*; do
            n=${cmd##*.}
            printf '{ %s\n} >%q 2>/dev/null\n' "$(cat "$cmd")" "$block/got.$n" >>"$script"
        done
        # QEMU_LD_PREFIX: where a cross build's tool is handed to qemu by the
        # kernel, qemu finds the target's libraries there.
        (cd "$work" && env -i ${QEMU_LD_PREFIX:+"QEMU_LD_PREFIX=$QEMU_LD_PREFIX"} \
            PATH="$tool_dir:/usr/local/bin:/usr/bin:/bin" HOME="$work" LC_ALL=C \
            bash "$script")
        for cmd in "$block"/cmd.*; do
            n=${cmd##*.}
            if ! diff -u "$block/want.$n" "$block/got.$n" >"$scratch/diff"; then
                fail "$document:$(cat "$block/line.$n"): \$ $(cat "$cmd")"
                cat "$scratch/diff"
            fi
        done
    done
    [[ $found == 1 ]] || fail "$document has no console block"
done

[[ $status == 0 ]] && echo "console sessions: every command gives what $* show"
exit $status
