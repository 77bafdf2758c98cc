#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Renders a few frames with the overlay and compares, frame by frame, the
# text textoverlay drew with what the formatname tool expands for the
# frame's time from the same status cache: the PTZ template of the demo
# status cache, a date with slashes, no status cache at all, and a text
# too long for the overlay's buffer (no text, and a warning in
# GStreamer's log). The text must change with the second, and every frame
# must have been written as a PNG picture.
#
# Usage: overlay_test.sh OVERLAY TOOL STATUS_FILE [EMULATOR...]
# Exit status 77 (skipped) where GStreamer's elements are missing.
set -u
overlay=${1:?overlay program}
tool=${2:?formatname tool}
status_file=${3:?status file}
emulator=("${@:4}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

export GST_REGISTRY=$scratch/registry.bin GST_DEBUG_NO_COLOR=1 TZ=UTC LC_ALL=C
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
run() { # run NAME FRAMES ARGS...: frames into $scratch/NAME/
    local name=$1 frames=$2
    shift 2
    mkdir -p "$scratch/$name"
    timeout -k 5 30 ${emulator[@]+"${emulator[@]}"} "$overlay" -N "$frames" -r 5 -W 160 -H 120 \
        -o "$scratch/$name" "$@" >"$scratch/$name.out" 2>"$scratch/$name.err"
}

with_status=yes
if ! run probe 1 -S "$status_file" && grep -q 'built against the camera' "$scratch/probe.err"; then
    with_status=
    echo "SKIP: the status file cases: the overlay is built against the camera's status cache"
    run probe 1
fi
if grep -q 'no element' "$scratch/probe.err"; then
    echo "SKIP: overlay: GStreamer elements missing (gstreamer1.0-plugins-base, gstreamer1.0-x for textoverlay): $(cat "$scratch/probe.err")"
    exit 77
fi

long=$(printf '#P%.0s' {1..600})
# name | frames | template | status file (- for none) | the text is empty
cases=(
    "ptz|8|#x #y #Z #P %H:%M:%S|$status_file|"
    "date with slashes|6|#P %d/%m/%Y %H:%M:%S|$status_file|"
    "no status cache|6|pan #x, preset #P at %H:%M:%S|-|"
    "too long|3|$long|$status_file|empty"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name frames tmpl status empty <<<"$c"
    [[ $status != - && -z $with_status ]] && continue
    args=(-t "$tmpl")
    tool_args=()
    [[ $status != - ]] && args+=(-S "$status") && tool_args+=(--status-file "$status")
    dir=${name// /_}
    if ! GST_DEBUG=formatname:4 GST_DEBUG_FILE="$scratch/$dir.log" run "$dir" "$frames" "${args[@]}"; then
        fail "$name: the overlay failed: $(cat "$scratch/$dir.err")"
        continue
    fi
    [[ $(grep -c . "$scratch/$dir.out") == "$frames" ]] || fail "$name: $(grep -c . "$scratch/$dir.out") frames told of, not $frames"
    pictures=$(find "$scratch/$dir" -name 'frame_*.png' | wc -l)
    [[ $pictures == "$frames" ]] || fail "$name: $pictures pictures, not $frames"
    for picture in "$scratch/$dir"/frame_*.png; do
        [[ $(head -c 4 "$picture" | od -An -tx1 | tr -d ' \n') == 89504e47 ]] || fail "$name: $picture is no PNG picture"
    done
    while IFS=$'\t' read -r at text; do
        if [[ -n $empty ]]; then
            want=
        else
            want=$(env -i PATH="$PATH" TZ=UTC LC_ALL=C ASAN_OPTIONS="$ASAN_OPTIONS" \
                ${emulator[@]+"${emulator[@]}"} "$tool" "${tool_args[@]}" -e overlay -v 1 -T "$at" "$tmpl" 2>>"$scratch/tool.err")
        fi
        [[ $text == "$want" ]] || fail "$name: the frame at $at was drawn with '$text', the tool gives '$want' $(cat "$scratch/tool.err")"
    done <"$scratch/$dir.out"
    seconds=$(cut -d. -f1 "$scratch/$dir.out" | sort -u | wc -l)
    texts=$(cut -f2 "$scratch/$dir.out" | sort -u | wc -l)
    if [[ -z $empty ]] && ((seconds > 1 && texts < 2)); then
        fail "$name: $seconds seconds drawn with one text"
    fi
    if [[ -n $empty ]]; then
        grep -q 'WARN.*gives no text that fits' "$scratch/$dir.log" ||
            fail "$name: no warning in GStreamer's log: $(cat "$scratch/$dir.log")"
    fi
done

if ((failed > 0)); then
    echo "overlay: $failed failures"
    exit 1
fi
echo "overlay: every frame drawn with the tool's text for its time"
