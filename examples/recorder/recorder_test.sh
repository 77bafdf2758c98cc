#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Runs the recorder for a few seconds against videotestsrc and checks what
# it left: every clip and snapshot under its template's name, numbered
# 1, 2, 3, ... across both kinds, the time in each name within the run, a
# second run going on from the first's last number, two recorders of one
# event at once never sharing a number, and a sequence file that holds no
# number stopping the recording (status 3) with the library's message in
# GStreamer's debug log. With root and a private mount namespace, an event
# identifier's file in /var/run/event/ too.
#
# Usage: recorder_test.sh RECORDER [EMULATOR...]
# Exit status 77 (skipped) where GStreamer's elements are missing.
set -u
recorder=${1:?recorder program}
emulator=("${@:2}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

# Every run is bounded: a recorder that does not stop is killed.
export GST_REGISTRY=$scratch/registry.bin GST_DEBUG_NO_COLOR=1 TZ=UTC
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
record() { # record OUT_PREFIX DIR SECONDS [VAR=VALUE...]
    local out=$1 dir=$2 seconds=$3
    shift 3
    env "$@" timeout -k 5 $((seconds + 20)) ${emulator[@]+"${emulator[@]}"} "$recorder" \
        -c "$dir/#e/clip_%s_#s.mkv" -s "$dir/#e/snapshot_%s.%v_#s.jpg" \
        -n 1 -d "$seconds" -m 600 -W 160 -H 120 -r 10 >"$out.out" 2>"$out.err"
    echo $? >"$out.rc"
}

# The numbers a run printed, in order of the files' numbers.
numbers() { sed -n 's/.*_\([0-9]*\)\.[a-z]*$/\1/p' "$1" | sed 's/^0*//' | sort -n; }

# check_run NAME OUT FIRST STARTED ENDED: every printed file exists as the
# kind it claims, its time lies within the run and the numbers run on from
# FIRST without a gap.
check_run() {
    local name=$1 out=$2 first=$3 started=$4 ended=$5 kind file t magic n want
    [[ $(cat "$out.rc") == 0 ]] || { fail "$name: status $(cat "$out.rc"): $(cat "$out.err")"; return; }
    [[ $(grep -c '^clip ' "$out.out") -ge 2 ]] || fail "$name: fewer than two clips: $(cat "$out.out")"
    [[ $(grep -c '^snapshot ' "$out.out") -ge 2 ]] || fail "$name: fewer than two snapshots: $(cat "$out.out")"
    while read -r kind file; do
        [[ -s $file ]] || { fail "$name: $kind $file is missing or empty"; continue; }
        magic=$(head -c 4 "$file" | od -An -tx1 | tr -d ' \n')
        case $kind in
        clip) [[ $magic == 1a45dfa3 ]] || fail "$name: $file is no Matroska file ($magic)" ;;
        snapshot) [[ $magic == ffd8* ]] || fail "$name: $file is no JPEG picture ($magic)" ;;
        *) fail "$name: unexpected line: $kind $file" ;;
        esac
        t=${file%_*}; t=${t##*_}; t=${t%%.*}
        ((t >= started && t <= ended)) || fail "$name: $file is named at $t, outside the run ($started..$ended)"
    done <"$out.out"
    want=$first
    for n in $(numbers "$out.out"); do
        [[ $n == "$want" ]] || { fail "$name: number $n where $want was next: $(numbers "$out.out" | tr '\n' ' ')"; return; }
        want=$((want + 1))
    done
}

# A recorder that cannot build its pipeline here: GStreamer's elements
# (gstreamer1.0-plugins-base and -good) are missing.
mkdir -p "$scratch/probe"
record "$scratch/probe" "$scratch/probe" 1 EVENTNAME=probe SEQNUM_FILE="$scratch/probe/probe.seq"
if grep -q 'no element' "$scratch/probe.err"; then
    echo "SKIP: recorder: GStreamer elements missing (gstreamer1.0-plugins-base, gstreamer1.0-plugins-good): $(cat "$scratch/probe.err")"
    exit 77
fi

# --- Two runs of one event: every file named, numbers going on ----------
seq_file=$scratch/door.seq
started=$(date +%s)
record "$scratch/run1" "$scratch" 3 EVENTNAME=door SEQNUM_FILE="$seq_file"
ended=$(date +%s)
check_run "first run" "$scratch/run1" 1 "$started" "$ended"
count1=$(grep -c . "$scratch/run1.out")
[[ $(cat "$seq_file") == "$((count1 + 1))" ]] ||
    fail "after the first run the sequence file holds '$(cat "$seq_file")', not $((count1 + 1))"
started=$(date +%s)
record "$scratch/run2" "$scratch" 3 EVENTNAME=door SEQNUM_FILE="$seq_file"
ended=$(date +%s)
check_run "second run" "$scratch/run2" $((count1 + 1)) "$started" "$ended"
count2=$(grep -c . "$scratch/run2.out")
# The folder holds the files the runs printed and nothing else.
printed=$(cat "$scratch/run1.out" "$scratch/run2.out" | cut -d' ' -f2 | sort)
present=$(find "$scratch/door" -type f | sort)
[[ $printed == "$present" ]] || fail "the folder holds other files than the runs named: $(comm -3 <(echo "$printed") <(echo "$present"))"
[[ $(cat "$seq_file") == "$((count1 + count2 + 1))" ]] ||
    fail "after the second run the sequence file holds '$(cat "$seq_file")', not $((count1 + count2 + 1))"

# --- Two recorders of one event at once -----------------------------------
started=$(date +%s)
record "$scratch/a" "$scratch" 3 EVENTNAME=gate SEQNUM_FILE="$scratch/gate.seq" &
record "$scratch/b" "$scratch" 3 EVENTNAME=gate SEQNUM_FILE="$scratch/gate.seq" &
wait
ended=$(date +%s)
for who in a b; do
    [[ $(cat "$scratch/$who.rc") == 0 ]] || fail "recorder $who of two: status $(cat "$scratch/$who.rc"): $(cat "$scratch/$who.err")"
done
all=$(cat "$scratch/a.out" "$scratch/b.out" | numbers /dev/stdin)
total=$(grep -c . <<<"$all")
[[ $(sort -u <<<"$all" | grep -c .) == "$total" ]] ||
    fail "two recorders shared numbers: $(sort <<<"$all" | uniq -d | tr '\n' ' ')"
[[ $(seq 1 "$total") == "$all" ]] || fail "two recorders left gaps: $(tr '\n' ' ' <<<"$all")"
[[ $(find "$scratch/gate" -type f | wc -l) == "$total" ]] || fail "two recorders: $total names, $(find "$scratch/gate" -type f | wc -l) files"
[[ $(cat "$scratch/gate.seq") == "$((total + 1))" ]] ||
    fail "after two recorders the sequence file holds '$(cat "$scratch/gate.seq")', not $((total + 1))"

# --- A sequence file that holds no number -----------------------------------
# No number can be claimed: the recorder stops with status 3 before any
# file, the library says why in GStreamer's log, and the file stays as it was.
printf 'garbage\n' >"$scratch/bad.seq"
record "$scratch/bad" "$scratch" 2 EVENTNAME=bad SEQNUM_FILE="$scratch/bad.seq" \
    GST_DEBUG=formatname:4 GST_DEBUG_FILE="$scratch/gst.log"
[[ $(cat "$scratch/bad.rc") == 3 ]] || fail "a sequence file without a number: status $(cat "$scratch/bad.rc"), not 3"
grep -q 'no sequence number could be claimed' "$scratch/bad.err" ||
    fail "a sequence file without a number: the recorder does not say so: $(cat "$scratch/bad.err")"
grep -q "WARN.*formatname.*$scratch/bad.seq" "$scratch/gst.log" ||
    fail "the library's warning is not in GStreamer's debug log: $(cat "$scratch/gst.log")"
[[ ! -e $scratch/bad ]] || fail "a sequence file without a number: files were written: $(find "$scratch/bad")"
[[ $(cat "$scratch/bad.seq") == garbage ]] || fail "the unreadable sequence file was changed: $(cat "$scratch/bad.seq")"

# --- An event identifier: /var/run/event/<id>.seq --------------------------
# A private mount namespace with an empty /run keeps the machine's files
# out of reach.
keyed() {
    mount -t tmpfs recorder-test "$(readlink -f /var/run)" || return 77
    mkdir -p /var/run/event
    printf 'NUMBER=41' >/var/run/event/door.seq
    record "$scratch/keyed" "$scratch/keyed" 2 FORMATNAME_EVENTNAME=door FORMATNAME_EVENTID=door
    cat /var/run/event/door.seq
}
if [[ $(id -u) == 0 ]] && unshare --mount --propagation private true 2>/dev/null; then
    export -f keyed record
    export recorder scratch
    held=$(unshare --mount --propagation private bash -c keyed)
    if [[ $? == 77 ]]; then
        echo "SKIP: event identifier: cannot mount a private /var/run"
    else
        check_run "event identifier" "$scratch/keyed" 41 0 9999999999
        n=$(grep -c . "$scratch/keyed.out")
        [[ $held == "NUMBER=$((41 + n))" ]] || fail "the event's sequence file holds '$held', not NUMBER=$((41 + n))"
    fi
else
    echo "SKIP: event identifier: needs root and a private mount namespace (unshare --mount)"
fi

if ((failed > 0)); then
    echo "recorder: $failed failures"
    exit 1
fi
echo "recorder: $count1 and $count2 files in two runs, $total of two recorders at once, every number once"
