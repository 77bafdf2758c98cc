#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The command-line tool as a camera's shell scripts and a developer run it:
# a context from the environment or from options, times, the keep list,
# successive files with their sequence numbers, what is stored at the end,
# and the exit status a script tests.
#
# Usage: tool_test.sh FORMATNAME_BINARY [statuscache|system]
#   statuscache: the tool is built against the status cache stand-in and
#   has --status-file.
set -u

tool=${1:?usage: tool_test.sh FORMATNAME_BINARY [statuscache|system]}
statuscache=${2:-statuscache}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

passed=0
failed=0
skipped=0

source "$(dirname "${BASH_SOURCE[0]}")/tool_run.sh"

# expect NAME STATUS STDOUT [ENV=VALUE...] -- ARGS...: exact standard output
# and exit status.
expect() {
    local name=$1 status=$2 want=$3
    shift 3
    local -a envs=()
    while [[ $1 != -- ]]; do envs+=("$1"); shift; done
    shift
    run "${envs[@]}" "$@"
    if [[ $rc != "$status" ]]; then
        bad "$name" "expected status $status"
    elif [[ $out != "$want" ]]; then
        bad "$name" "expected stdout $(printf %q "$want")"
    else
        ok
    fi
}

# expect_stderr NAME STATUS TEXT [ENV=VALUE...] -- ARGS...: exit status,
# TEXT somewhere on standard error and nothing on standard output.
expect_stderr() {
    local name=$1 status=$2 text=$3
    shift 3
    local -a envs=()
    while [[ $1 != -- ]]; do envs+=("$1"); shift; done
    shift
    run "${envs[@]}" "$@"
    if [[ $rc != "$status" ]]; then
        bad "$name" "expected status $status"
    elif [[ $err != *"$text"* ]]; then
        bad "$name" "expected $(printf %q "$text") on stderr"
    elif [[ -n $out ]]; then
        bad "$name" "expected nothing on stdout"
    else
        ok
    fi
}

file_is() {
    local name=$1 path=$2 want=$3
    if [[ ! -f $path ]]; then
        rc=- out= err=
        bad "$name" "$path does not exist"
    elif [[ $(od -An -c "$path") != "$(printf %s "$want" | od -An -c)" ]]; then
        rc=- out=$(cat "$path") err=
        bad "$name" "expected $path to hold $(printf %q "$want")"
    else
        ok
    fi
}

# in_private_mounts NAME WANT FUNCTION MOUNTS [VARIABLE...]: runs the shell
# function FUNCTION in a private mount namespace, where it mounts what it
# needs over the machine's own files (MOUNTS tells what, for the skip
# line), with $tool and each VARIABLE exported to it; everything it prints
# must be WANT. The function returns 77 when it cannot mount.
in_private_mounts() {
    local name=$1 want=$2 fn=$3 mounts=$4
    shift 4
    if [[ $(id -u) != 0 ]] || ! unshare --mount --propagation private true 2>/dev/null; then
        skipped=$((skipped + 1))
        echo "SKIP: $name: needs root and a private mount namespace (unshare --mount)"
        return
    fi
    export -f "$fn" clean_env
    export tool "$@"
    out=$(unshare --mount --propagation private bash -c "$fn" 2>&1)
    rc=$?
    err=
    if [[ $rc == 77 ]]; then
        skipped=$((skipped + 1))
        echo "SKIP: $name: cannot $mounts"
    elif [[ $rc == 0 && $out == "$want" ]]; then
        ok
    else
        bad "$name" "expected $(printf %q "$want")"
    fi
}

t=1700000000   # Tue 2023-11-14 22:13:20 UTC

# --- Context from the environment -----------------------------------------
expect "newer set" 0 "xmotion-0000000001" FORMATNAME_EVENTNAME=motion -- 'x#e-#S'
expect "newer set, every text" 0 "motion|2|02|M1/|Door|note|1699999999" \
    FORMATNAME_EVENTNAME=motion FORMATNAME_VIDEOSOURCE=2 FORMATNAME_TRIGGER=M1/ \
    FORMATNAME_MOTION_WINDOW_NAME=Door FORMATNAME_USER_STRING=note \
    START_PARAMETER_ACTION_START_TIMESTAMP=1699999999 -- --no-time '#e|#v|#V|#t|#w|#u|#N'
expect "empty event name is the newer set" 0 "[]" FORMATNAME_EVENTNAME= EVENTNAME=old -- --no-time '[#e]'
expect "older set" 0 "door|3|I1:/" EVENTNAME=door IMAGE=3 TRIGGER=I1:/ -- --no-time '#e|#v|#t'
expect "no variables at all" 0 "[][00001]" -- --no-time '[#e][#s]'

# --- Context from options --------------------------------------------------
expect "options" 0 "motion|3|03|M1/|Door|note|1699999999" \
    -- -e motion -v 3 -t M1/ -w Door -u note -a 1699999999 --no-time '#e|#v|#V|#t|#w|#u|#N'
expect "long options" 0 "motion|3|M1/|Door|note|1699999999" \
    -- --event motion --video-source 3 --trigger M1/ --window Door --user-string note \
    --action-start 1699999999 --no-time '#e|#v|#t|#w|#u|#N'

# --- Options over the environment's context: each replaces its own field ----
expect "an option replaces its own field" 0 "[opt][T]" FORMATNAME_EVENTNAME=env FORMATNAME_TRIGGER=T \
    -- -e opt --no-time '[#e][#t]'
expect "newer set, several fields replaced" 0 "motion|2|02|T|W|u|17" \
    FORMATNAME_EVENTNAME=motion FORMATNAME_VIDEOSOURCE=3 FORMATNAME_TRIGGER=T FORMATNAME_MOTION_WINDOW_NAME=M \
    FORMATNAME_USER_STRING=u START_PARAMETER_ACTION_START_TIMESTAMP=17 -- -v 2 -w W --no-time '#e|#v|#V|#t|#w|#u|#N'
expect "older set, fields replaced" 0 "door|2|I1:/|M|note|17" \
    EVENTNAME=door IMAGE=3 TRIGGER=X MOTIONWINDOW=M -- -v 2 -t I1:/ -u note -a 17 --no-time '#e|#v|#t|#w|#u|#N'
expect "older set, event name replaced" 0 "[new][3]" EVENTNAME=door IMAGE=3 -- -e new --no-time '[#e][#v]'
expect_stderr "event identifier next to the older set" 2 "--event-id cannot be used with the older environment set" \
    EVENTNAME=door -- -i door --no-time '#s'
expect_stderr "event identifier next to SEQNUM_FILE" 2 "--event-id cannot be used with the older environment set" \
    SEQNUM_FILE=/tmp/x.seq -- -e x -i door --no-time '#s'
expect "host values" 0 "[ 75][ 7.50][ 8][  1536][ 1.50]" \
    -- -e x -c 75 -r 7.5 -b 1572864 --no-time '[#c][#r][#R][#b][#B]'
for form in "1.5e1=15.00" "-.5=-0.50" "5.= 5.00" "25E-3= 0.03" "+2= 2.00" "007.25= 7.25"; do
    expect "host value in decimal form: ${form%%=*}" 0 "[${form#*=}]" -- -e x -r "${form%%=*}" --no-time '[#r]'
done
expect "host values unset" 0 "[  0][ 0.00][ 0][     0][ 0.00]" -- -e x --no-time '[#c][#r][#R][#b][#B]'
expect "host values with an environment context" 0 "[429]" FORMATNAME_EVENTNAME=x \
    -- -c 4294967295 --no-time '[#c]'

# --- Times -----------------------------------------------------------------
expect "given time with a fraction" 0 "2023-11-14 22:13:20.250 25" \
    -- -e x -T $t.25 '%Y-%m-%d %H:%M:%S.%v %f'
expect "given time, seconds:micro" 0 "005 00" -- -e x --time $t:5000 '%v %f'
expect "given time, six digits of fraction" 0 "000" -- -e x -T $t.000999 '%v'
expect "time zone of the environment" 0 "23:13" TZ=CET -- -e x -T $t '%H:%M'
expect "no time keeps the codes" 0 "%Y-x" -- -e x --no-time '%Y-#e'
expect "percent t" 0 "%t" -- -e x -T $t '%t'
expect "file-name time" 0 "221320.250 /rec/1700000000:250000.jpg" \
    -- -e x -f /rec/$t:250000.jpg '%H%M%S.%v #f'
expect "file-name time, bare name" 0 "22:13:20" -- -e x --file $t:0 '%T'
run -e x 'now: %s'
if [[ $rc == 0 && $out =~ ^now:\ ([0-9]+)$ ]] && (( ${BASH_REMATCH[1]} >= $(date +%s) - 60 )); then
    ok
else
    bad "current time" "expected the current epoch seconds"
fi

# --- Keep list -------------------------------------------------------------
expect "keep s" 0 "#s-motion" -- -e motion -k s --no-time '#s-#e'
expect "keep #" 0 "##" -- -e motion --keep '#' --no-time '##'
expect "keep dn" 0 "#dn" -- -e motion -k d --no-time '#dn'
expect "keep with a time" 0 "#e-2023" -- -e motion -k e -T $t '#e-%Y'

# --- Successive files ------------------------------------------------------
expect "count" 0 $'00001\n00002\n00003' -- -e x -n 3 --no-time '#s'
expect "count, several templates" 0 $'a00001\nb00001\na00002\nb00002' -- -e x --count 2 --no-time 'a#s' 'b#s'
expect "start number" 0 $'0000000007\n0000000008' -- -e x --sequence 7 -n 2 --no-time '#S'
expect "maximum wraps" 0 $'00001\n00002\n00001' -- -e x --max-sequence 2 -n 3 --no-time '#s'
expect "count with a file-name time" 0 $'221320_00001\n221320_00002' -- -e x -n 2 -f $t:0 '%H%M%S_#s'

# --- Stored sequence numbers (older environment set: any file) -------------
seq=$scratch/door.seq
expect "first run" 0 $'door_00001\ndoor_00002' EVENTNAME=door SEQNUM_FILE="$seq" -- -n 2 --no-time '#e_#s'
file_is "first run stores the next number" "$seq" $'3\n'
expect "second run goes on" 0 $'door_00003\ndoor_00004' EVENTNAME=door SEQNUM_FILE="$seq" -- -n 2 --no-time '#e_#s'
file_is "second run stores the next number" "$seq" $'5\n'
expect "no-save" 0 "door_00005" EVENTNAME=door SEQNUM_FILE="$seq" -- --no-save --no-time '#e_#s'
file_is "no-save stores nothing" "$seq" $'5\n'
expect "maximum from the environment" 0 $'00005\n00001' EVENTNAME=door SEQNUM_FILE="$seq" MAXSEQ=5 -- -n 2 --no-time '#s'
file_is "wrapped number stored" "$seq" $'2\n'
# A number given with --sequence counts in the context only: the file's
# own number is neither handed out nor advanced by claims, and the end
# stores the number after the last one named.
given=$scratch/given.seq
printf '40\n' >"$given"
expect "start number over a sequence file" 0 $'00007\n00008' EVENTNAME=door SEQNUM_FILE="$given" \
    -- --sequence 7 -n 2 --no-time '#s'
file_is "start number over a sequence file stores the next one" "$given" $'9\n'
# A name whose number was not claimed could be the name another run gives:
# none is printed, and the status says why.
run EVENTNAME=door SEQNUM_FILE="$scratch/missing/door.seq" -n 2 --no-time '#s'
if [[ $rc == 3 && -z $out && $err == *"failed to open $scratch/missing/door.seq for writing: No such file or directory"* &&
      $(grep -c 'failed to open' <<<"$err") == 1 && $err != *"could not be stored"* &&
      $(grep -cx "formatname: no name: the sequence number could not be claimed from $scratch/missing/door.seq" <<<"$err") == 1 ]]; then
    ok
else
    bad "a number that cannot be claimed" "expected the library's warning, the tool's message, no name and status 3"
fi
# Without a claim there is a name; only the number at the end is lost.
run EVENTNAME=door SEQNUM_FILE="$scratch/missing/door.seq" --sequence 4 --no-time '#s'
if [[ $rc == 1 && $out == 00004 && $err == *"failed to open $scratch/missing/door.seq for writing: No such file or directory"* &&
      $err == *"formatname: the sequence number could not be stored in $scratch/missing/door.seq"* ]]; then
    ok
else
    bad "a number that cannot be stored" "expected the library's warning, the tool's message and status 1"
fi

# Shell scripts handling one event at once: 4 loops of 25 runs each name
# 100 files, all alike in nothing but their number, and the file ends at the
# number after the last.
conc=$scratch/concurrent.seq
names=$scratch/concurrent.names
for loop in 1 2 3 4; do
    (
        for _ in $(seq 25); do
            clean_env EVENTNAME=motion SEQNUM_FILE="$conc" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
                "$tool" -n 1 --no-time '#e_#S' >>"$names.$loop" || echo "status $?" >>"$names.$loop"
        done
    ) &
done
wait
cat "$names".[1-4] >"$names"
distinct=$(sort -u "$names" | wc -l)
if [[ $(wc -l <"$names") == 100 && $distinct == 100 && $(cat "$conc") == 101 ]] && ! grep -q status "$names"; then
    ok
else
    rc=0 out="$distinct distinct of $(wc -l <"$names"), file $(cat "$conc")" err=
    bad "concurrent runs of one event" "expected 100 distinct names and the file at 101"
fi

# --- Stored sequence numbers of an event identifier -----------------------
# The sequence files live in /var/run/event/; a private mount namespace with
# an empty /run keeps the machine's own files out of reach.
event_dir_test() {
    local run_dir
    run_dir=$(readlink -f /var/run)
    mount -t tmpfs formatname-test "$run_dir" || return 77
    mkdir -p /var/run/event
    local t=(clean_env TZ=UTC LC_ALL=C ASAN_OPTIONS="${ASAN_OPTIONS:-}" "$tool")
    "${t[@]}" -e x -i door -n 2 --no-time '#s' || echo "status $?"
    cat /var/run/event/door.seq; echo
    clean_env FORMATNAME_EVENTNAME=x FORMATNAME_EVENTID=door ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
        "$tool" --no-time '#s' || echo "status $?"
    clean_env FORMATNAME_EVENTNAME=x FORMATNAME_EVENTID=door FORMATNAME_MAXSEQ=3 \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}" "$tool" -n 2 --no-time '#s' || echo "status $?"
    cat /var/run/event/door.seq; echo
    printf '7' >/var/run/event/bad.seq
    "${t[@]}" -e x -i bad --no-time '#s' 2>&1 || echo "status $?"
    "${t[@]}" -e x -i ../door --no-time '#s' 2>&1 || echo "status $?"
    # An option next to the environment's event keeps its sequence file.
    printf 'NUMBER=7' >/var/run/event/m1.seq
    clean_env FORMATNAME_EVENTNAME=motion FORMATNAME_EVENTID=m1 ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
        "$tool" -v 2 --no-time '[#e]_#s_#v' || echo "status $?"
    cat /var/run/event/m1.seq; echo
    clean_env FORMATNAME_EVENTNAME=motion FORMATNAME_EVENTID=m1 ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
        "$tool" -i door --no-time '[#e]_#s' || echo "status $?"
    # A number given with --sequence is not claimed; the end stores the next.
    "${t[@]}" -e x -i door --sequence 7 -n 2 --no-time '#s' || echo "status $?"
    cat /var/run/event/door.seq; echo
}
want=$'00001\n00002\nNUMBER=3\n00003\n00004\n00001\nNUMBER=2'
want+=$'\nformatname: Failed to init sequence numbers'
want+=$'\nformatname: /var/run/event/bad.seq holds "7", not NUMBER= and a number: remove it to start again at 1'
want+=$'\nformatname: cannot create the formatting context\nstatus 1'
want+=$'\nformatname: Failed to init sequence numbers'
want+=$'\nformatname: event identifier "../door" refused: it must name one file in /var/run/event/ (not empty, no \'/\', not "." or "..")'
want+=$'\nformatname: cannot create the formatting context\nstatus 1'
want+=$'\n[motion]_00007_2\nNUMBER=8\n[motion]_00002\n00007\n00008\nNUMBER=9'
in_private_mounts "event identifier" "$want" event_dir_test "mount a private /var/run"

# --- The event description of a PTZ preset ---------------------------------
# The library reads its texts from /etc/event_desc.list only: a private
# mount namespace lays a read-only overlay with the file over /etc.
description_test() {
    mount -t overlay formatname-test -o lowerdir="$desc_dir:/etc" /etc || return 77
    local t=(clean_env TZ=UTC LC_ALL=C ASAN_OPTIONS="${ASAN_OPTIONS:-}")
    "${t[@]}" "$tool" -e x -t P:12/ --ptz-preset Entrance -v 2 --no-time '#E' || echo "status $?"
    "${t[@]}" PTZPRESET=Gate EVENTNAME=x TRIGGER=P:13/ "$tool" --no-time '#E' || echo "status $?"
    "${t[@]}" PTZPRESET=Gate EVENTNAME=x TRIGGER=P:13/ "$tool" --ptz-preset Door --no-time '#E' || echo "status $?"
}
desc_dir=$scratch/etc
mkdir -p "$desc_dir"
printf '[EVENT_DESCRIPTIONS]\npreset=PTZ preset %%s reached on video source %%u\n' >"$desc_dir/event_desc.list"
want=$'PTZ preset Entrance reached on video source 2\nPTZ preset Gate reached on video source 0\nPTZ preset Door reached on video source 0'
in_private_mounts "PTZ preset" "$want" description_test "lay an overlay over /etc" desc_dir

# --- A full file system ------------------------------------------------------
# /var/run/event on a tmpfs with no room left: the first claim cannot create
# the sequence file, so no file is named; a file that exists is rewritten
# in place, so its claims go on.
full_disk_test() {
    mount -t tmpfs -o size=64k formatname-test "$(readlink -f /var/run)" || return 77
    mkdir -p /var/run/event
    printf 'NUMBER=5\n' >/var/run/event/kept.seq
    cat /dev/zero >/var/run/fill 2>/dev/null
    local t=(clean_env TZ=UTC LC_ALL=C ASAN_OPTIONS="${ASAN_OPTIONS:-}" "$tool")
    # The library's line says why; the tool's own line, once, names the file.
    "${t[@]}" -e x -i door -n 2 --no-time '#S' 2>"$scratch/full.err"
    echo "status $?"
    grep -q 'No space left on device' "$scratch/full.err" || echo "no cause given"
    grep '^formatname: no name' "$scratch/full.err"
    [[ -e /var/run/event/door.seq ]] && echo "door.seq created"
    "${t[@]}" -e x -i door -n 2 --json --no-time '#S' 2>/dev/null
    echo "status $?"
    # The unclaimed number is what the status tells, whatever else failed.
    "${t[@]}" -e x -i door --json --no-time '#S' >/dev/full 2>/dev/null
    echo "status $?"
    "${t[@]}" -e x -i kept -n 2 --no-time '#S' 2>&1
    echo "status $?"
    cat /var/run/event/kept.seq
}
want=$'status 3\nformatname: no name: the sequence number could not be claimed from /var/run/event/door.seq'
# With --json no file is named: no answer line.
want+=$'\nstatus 3\nstatus 3\n0000000005\n0000000006\nstatus 0\nNUMBER=7'
in_private_mounts "full file system" "$want" full_disk_test "mount a small tmpfs over /var/run" scratch

# --- Closed standard descriptors --------------------------------------------
# A descriptor 0-2 that a script closed is the next file the library opens:
# what the tool and the library write to it would land in a sequence file.
closed_descriptors_test() {
    mount -t tmpfs formatname-test "$(readlink -f /var/run)" || return 77
    mkdir -p /var/run/event
    local t=(clean_env TZ=UTC LC_ALL=C ASAN_OPTIONS="${ASAN_OPTIONS:-}" "$tool")
    # Creation reads the file and logs what is wrong with it while it is open.
    printf '7' >/var/run/event/bad.seq
    "${t[@]}" -e x -i bad --no-time '#s' 2>&-
    echo "status $?"
    cat /var/run/event/bad.seq; echo
    "${t[@]}" -e x -i door -n 3 --no-time '#s' <&- 2>&-
    echo "status $?"
    cat /var/run/event/door.seq; echo
    # Names that have nowhere to go are a write error, as on a full disk.
    "${t[@]}" -e x -i door -n 2 --no-time '#s' >&- 2>"$scratch/closed.err"
    echo "status $?"
    cat "$scratch/closed.err"
    grep -c '^NUMBER=[0-9]*$' /var/run/event/door.seq
}
want=$'status 1\n7\n00001\n00002\n00003\nstatus 0\nNUMBER=4\nstatus 1'
want+=$'\nformatname: write error: Bad file descriptor\n1'
in_private_mounts "closed descriptors" "$want" closed_descriptors_test "mount a private /var/run" scratch

# --- Templates that give nothing: status 1 ---------------------------------
expect_stderr "does not fit" 1 "does not fit in 8 bytes (got as far as 'abcdef')" -- -e x --size 8 -T $t 'abcdefghij'
expect_stderr "formatted time too long" 1 "does not fit in 4 bytes (got as far as '%Y')" -- -e x -s 4 -T $t '%Y'
expect_stderr "event name too long" 1 "does not fit" -- -e "$(printf 'e%.0s' {1..40})" -s 16 --no-time 'x#e'
expect_stderr "empty template" 1 "template '' expanded to nothing" -- -e x -T $t ''
expect_stderr "size 1" 1 "formatname: template 'a' does not fit in 1 byte"$'\n' -- -e x -s 1 --no-time 'a' 'b'
expect_stderr "size 2" 1 "template 'ab' does not fit in 2 bytes" -- -e x -s 2 -T $t 'ab'
expect_stderr "size 1, empty template" 1 "template '' expanded to nothing" -- -e x -s 1 -T $t ''
expect_stderr "a modifier that gives nothing" 1 "template '#E' expanded to nothing" -- -e x -T $t '#E'
# A long template is cut in a message: its first 60 bytes (never half a
# UTF-8 character), an ellipsis and its length, on one line.
long=$(printf 'a%.0s' {1..120000})
expect_stderr "long template cut" 1 \
    "formatname: template '${long:0:60}...' (120000 bytes) does not fit in 16 bytes (got as far as '${long:0:14}')" \
    -- -e x -s 16 --no-time "$long"
[[ $(wc -l <<<"$err") == 1 && ${#err} -lt 200 ]] && ok || bad "long template: one short line" "expected one line"
expect_stderr "long partial name cut" 1 \
    "does not fit in 4096 bytes (got as far as '${long:0:60}...' (4094 bytes))" -- -e x --no-time "$long"
# 'a' and 100 two-byte characters: byte 60 is the second half of one.
wide=a$(printf '\xc3\xa9%.0s' {1..100})
wide_head=a$(printf '\xc3\xa9%.0s' {1..29})
expect_stderr "long template cut between characters" 1 "template '$wide_head...' (201 bytes) gave a single blank" \
    -- -e x -T 0 "$wide"
expect_stderr "template of 80 bytes shown whole" 1 "template '${long:0:80}' gave a single blank" -- -e x -T 0 "${long:0:80}"
expect_stderr "template of 81 bytes cut" 1 "template '${long:0:60}...' (81 bytes) gave a single blank" \
    -- -e x -T 0 "${long:0:81}"
expect_stderr "long value cut" 2 "bad time: '${long:0:60}...' (120000 bytes)" -- -e x -T "$long" x

# The library's single blank for a time it cannot format would make a file
# named " ".
expect_stderr "time 0" 1 "template 'abc' gave a single blank: the time is 0 or less" -- -e x -T 0 'abc'
expect_stderr "negative time" 1 "gave a single blank: the time is 0 or less" -- -e x -T -5 'abc'
expect_stderr "file name without a time" 1 "template '#f' gave a single blank: the file name carries no time" \
    -- -e x -f /rec/image.jpg '#f'
expect_stderr "a blank template" 1 "template ' ' gave a single blank: not a name" -- -e x --no-time ' '
run -e x -n 2 -T 0 'abc'
if [[ $rc == 1 && -z $out && $(grep -c 'single blank' <<<"$err") == 2 ]]; then
    ok
else
    bad "a blank for each file" "expected two messages and no names"
fi
run -e x -s 8 --no-time 'ok' 'abcdefghij' 'fine'
if [[ $rc == 1 && $out == $'ok\nfine' && $err == *"'abcdefghij' does not fit"* ]]; then
    ok
else
    bad "one bad template among good ones" "expected the good names and status 1"
fi

# --- Bad usage: status 2 ---------------------------------------------------
expect_stderr "no template" 2 "no template given" -- -e x
expect_stderr "unknown option" 2 "unrecognized option '--bogus'" -- --bogus x
expect_stderr "unknown short option" 2 "invalid option -- 'Q'" -- -Q x
expect_stderr "missing argument" 2 "requires an argument" -- x -e
for bad_arg in "--count 0" "--count abc" "--count -1" "-n 1000001" "--size 0" "-s 2x" \
               "--time abc" "--time 1.2345678" "--time $t:1000000" "--time $t." "--time 1e9" \
               "-c -1" "-c 4294967296" "-r abc" "-b 18446744073709551616" "--sequence x" \
               "--max-sequence -2" "--max-sequence 1x" "--sequence 4294967296" \
               "-v abc" "-v -1" "-v 4294967296" "-v 2x" "--video-source +1" \
               "-r nan" "-r inf" "-r -inf" "-r 1.5x" "-r 0x" "-b -1" \
               "-r 0x1p3" "-r 0X10" "-r -0x1" "-r 0x.8p1" "-r ." "-r -" "-r 1e" "-r 1e+" "-r 1e5x" "-r 1.5e" \
               "-r infinity" "-r 1,5" "-n 0x10" "-s 0x100" "--sequence 0x7" "-c 0x10" "-b 0x10" "-v 0x1" \
               "--time 0x10"; do
    read -r -a words <<<"$bad_arg"
    expect_stderr "bad value: $bad_arg" 2 "bad " -- -e x "${words[@]}" '#s'
done
# Where a number has a limit, the message names it.
expect_stderr "size above its limit" 2 "bad size: '16777216': a whole number of bytes from 1 to 1048576" \
    -- -e x -s 16777216 '#s'
expect_stderr "size 0" 2 "bad size: '0': a whole number of bytes from 1 to 1048576" -- -e x -s 0 '#s'
expect_stderr "count above its limit" 2 "bad count: '1000001': a whole number from 1 to 1000000" -- -e x -n 1000001 '#s'
for bad_arg in "-v" "-c" "-r" "-b" "--sequence" "--max-sequence" "-n" "-s"; do
    expect_stderr "bad value: $bad_arg with a blank" 2 "bad " -- -e x "$bad_arg" ' 1' '#s'
    expect_stderr "bad value: $bad_arg empty" 2 "bad " -- -e x "$bad_arg" '' '#s'
done
expect_stderr "time and file" 2 "exclude each other" -- -e x -T $t -f $t:0 'x'
expect_stderr "no-time and time" 2 "exclude each other" -- -e x --no-time -T $t 'x'
expect_stderr "keep and file" 2 "--keep cannot be used with --file" -- -e x -k s -f $t:0 '#s'
# Options end at the first template, so a template may begin with '-'.
expect "template after options" 0 "-x-" -- -e x --no-time -- '-#e-'

# --- Options that would do nothing: status 2 -------------------------------
for mix in "--check -e x" "--check -i d" "--check -n 2" "--check -T 1" "--check --no-time" "--check --names safe" \
           "--check -0" "--check --no-save" "--check --ptz-preset p" "--check --sequence 3" \
           "--list -e x" "--list -n 2" "--list -k s" "--list -f 1:0" "--list --null"; do
    read -r -a words <<<"$mix"
    expect_stderr "refused: $mix" 2 "cannot be used with --" -- "${words[@]}" '#s'
done
expect_stderr "refused: --json with --null" 2 "--null cannot be used with --json" -- -e x --json -0 --no-time '#s'
expect_stderr "refused: --list with a template" 2 "--list takes no template, got 'x'" -- --list 'x'
expect_stderr "refused: --check names the option" 2 "--check cannot be used with --event" -- --check -e x '#s'
# Of several options that would do nothing, the first given is named.
while IFS='|' read -r text args; do
    read -r -a words <<<"$args"
    expect_stderr "refused first: $args" 2 "$text" -- "${words[@]}"
done <<'EOF_ROWS'
--check cannot be used with --no-save|--check --no-save -e x #s
--check cannot be used with --event|--check -e x --no-save #s
--long goes with --list|--check --long -e x #s
--list cannot be used with --keep|--list -k s -e x
--serve takes no --template-file|--serve --template-file /dev/null --all
--all goes with --list|--serve --all --template-file /dev/null
EOF_ROWS

# --- Names ended by NUL ------------------------------------------------------
nul_out() { clean_env TZ=UTC LC_ALL=C ASAN_OPTIONS="${ASAN_OPTIONS:-}" "$tool" "$@" | od -An -c | tr -s ' \n' ' '; }
[[ $(nul_out -e x -0 -n 2 --no-time 'a b#s') == " a b 0 0 0 0 1 \\0 a b 0 0 0 0 2 \\0 " ]] && ok ||
    { rc=- out=$(nul_out -e x -0 -n 2 --no-time 'a b#s') err=; bad "null" "expected two names, each ended by NUL"; }
[[ $(nul_out -e x --null --no-time $'a\nb') == " a \\n b \\0 " ]] && ok ||
    { rc=- out=$(nul_out -e x --null --no-time $'a\nb') err=; bad "null, a newline in a name" "expected the name and NUL"; }

# --- Write errors: status 1 and a message ----------------------------------
if [[ -w /dev/full ]]; then
    for args in "-e x --no-time name" "-e x -n 3 --no-time #s" "--list" "--help" "--version" "--check #F" \
                "--list --long" "--list --json" "--check --json #F" "-e x --json -n 300 --no-time #s"; do
        read -r -a words <<<"$args"
        clean_env ASAN_OPTIONS="${ASAN_OPTIONS:-}" "$tool" "${words[@]}" >/dev/full 2>"$scratch/stderr"
        rc=$? out= err=$(cat "$scratch/stderr")
        if [[ $rc == 1 && $err == *"formatname: write error: No space left on device"* &&
              $(grep -c 'write error' <<<"$err") == 1 ]]; then
            ok
        else
            bad "write error: $args" "expected one write error message and status 1"
        fi
    done
else
    skipped=$((skipped + 1))
    echo "SKIP: write errors: no /dev/full"
fi

# --- Help, version, list ---------------------------------------------------
run --help
if [[ $rc == 0 && $out == Usage:* && $out == *--no-save* && $out == *--count* && $out == *--ptz-preset* ]]; then
    ok
else
    bad "help" "expected the usage on stdout"
fi
run --version
if [[ $rc == 0 && $out =~ ^formatname\ ([0-9]+\.[0-9]+\.[0-9]+)$'\n'libformatname\ ([0-9]+\.[0-9]+\.[0-9]+)$ ]]; then
    ok
else
    bad "version" "expected the tool's and the library's version, a line each"
fi
# --help and --version act once the whole command line is read: whatever
# comes before or after them, a fault of the line is still refused, and
# --help wins over --version and over the mode's refusals.
run --help
help=$out
for args in "--version --help" "--help --version" "-e x --help" "--check -e x --help" "--serve -h #s"; do
    read -r -a words <<<"$args"
    run "${words[@]}"
    [[ $rc == 0 && $out == "$help" ]] && ok || bad "help after parsing: $args" "expected the usage, status 0"
done
expect_stderr "help after parsing: a bad option after it" 2 "unrecognized option '--bogus'" -- --help --bogus
expect_stderr "version after parsing: a bad value after it" 2 "bad count: 'x'" -- --version -n x
run --list
if [[ $rc == 0 && ${out%%$'\n'*} == "%c" && $'\n'$out$'\n' == *$'\n#e\n'* && $'\n'$out$'\n' != *$'\n#F\n'* ]]; then
    ok
else
    bad "list" "expected the offered rows, one a line, from %c on, #e in and #F out"
fi

# --- Template check --------------------------------------------------------
expect "check: clean" 0 "" -- --check '/rec/#e_%Y%m%d_%H%M%S_#s.jpg' '#f'
run --check '/rec/#F_%Q.jpg' 'ok_#s'
if [[ $rc == 1 && $out == "'/rec/#F_%Q.jpg' offset 5: #F: "*$'\n'"'/rec/#F_%Q.jpg' offset 8: %Q: "*$'\n'"'/rec/#F_%Q.jpg' offset 14: "* &&
      $(wc -l <<<"$out") == 3 ]]; then
    ok
else
    bad "check: findings" "expected three findings with their offsets and status 1"
fi
expect "check: keep list" 0 "" -- --check -k F '/rec/#F_%v.jpg'
# Names that land, from the command line: the destination's size, the
# profile, and the name rules of an expansion.
expect "check: size" 1 "'abcdefghij_#s' offset 0: abcdefghij_: the name does not fit the destination from here on; shorten the template, or give the name a larger destination" \
    -- --check --size 8 'abcdefghij_#s'
expect "check: profile" 1 "'/rec/%T_#s' offset 5: %T: exFAT, FAT32, NTFS and SMB shares refuse a character this holds or can give; write %H%M%S (or %H-%M-%S) instead of %T" \
    -- --check --profile portable '/rec/%T_#s'
expect "check: posix takes colons" 0 "" -- --check '/rec/%T_#s'
expect "names: safe" 0 "/rec/a_.._b/M1:_00001.jpg" -- -e 'a/../b' -t 'M1:/' --names safe --no-time '/rec/#e/#t00001.jpg'
expect "names: portable" 0 "/rec/a_.._b/M1__00001.jpg" -- -e 'a/../b' -t 'M1:/' --names portable --no-time '/rec/#e/#t00001.jpg'
expect "names: as they are" 0 "/rec/a/../b/M1:/00001.jpg" -- -e 'a/../b' -t 'M1:/' --no-time '/rec/#e/#t00001.jpg'
expect_stderr "names: bad" 2 "bad name rules: 'all': safe or portable" -- -e x --names all '#e'
expect_stderr "profile: bad" 2 "bad profile: 'fat': posix or portable" -- --check --profile fat '#e'
expect_stderr "profile: without check" 2 "--profile goes with --check, --explain or --serve" -- -e x --profile portable '#e'
# A finding is one line whatever the template holds: control characters
# are written as \xHH, in the template and in the finding's text; every
# other byte as it is.
same_name="two files of one second get the same name: add #s, #S, %v, %f or #f (advice)"
control="this can put a control character into the name; write '_' or '-' instead"
want="'a\\x0ab#F' offset 1: \\x0a: $control"
want+=$'\n'"'a\\x0ab#F' offset 3: #F: no modifier expands this as written"
want+=$'\n'"'a\\x0ab#F' offset 5: $same_name"
want+=$'\n'"'x%\\x01\\x7f\\x09y' offset 1: %\\x01: unknown time code"
want+=$'\n'"'x%\\x01\\x7f\\x09y' offset 3: \\x7f\\x09: $control"
want+=$'\n'"'x%\\x01\\x7f\\x09y' offset 6: $same_name"
want+=$'\n'"'a\\b"$'\x80'" #F' offset 3: "$'\x80'": bytes that are not UTF-8: a web page cannot show them (advice)"
want+=$'\n'"'a\\b"$'\x80'" #F' offset 5: #F: no modifier expands this as written"
want+=$'\n'"'a\\b"$'\x80'" #F' offset 7: $same_name"
expect "check: control characters escaped" 1 "$want" -- --check $'a\nb#F' $'x%\x01\x7f\ty' $'a\\b\x80 #F'
expect_stderr "check and list" 2 "exclude each other" -- --check --list 'x'
expect "check: debug is harmless" 0 "" -- --check --debug '#s'
expect_stderr "check without a template" 2 "no template given" -- --check

# --- Descriptions and JSON -------------------------------------------------
run --list
if [[ $rc == 0 && $out == *$'\n#s\n#S' ]]; then ok; else bad "list: sequence numbers" "expected #s and #S at the end"; fi
lines=$(wc -l <<<"$out")
run --list --long
if [[ $rc == 0 && $(wc -l <<<"$out") == "$lines" && $'\n'$out == *$'\n#TC    sensor N in Celsius'*'; takes N: the temperature sensor, from 1; example: #TC1_#s'* ]]; then
    ok
else
    bad "list --long" "expected a line per code with its description, the #TC line taking N"
fi
expect_stderr "long without list" 2 "--long goes with --list" -- --long 'x'
expect_stderr "long and json" 2 "--long and --json exclude each other" -- --list --long --json
run --check '#U'
if [[ $rc == 1 && $out == "'#U' offset 0: #U: the template ends inside this code: #U takes N: the fan, from 1, as in #U1_#s"$'\n'* ]]; then
    ok
else
    bad "check: a stem" "expected the number #U needs"
fi
if command -v python3 >/dev/null; then
    # Every string escaped: the output parses, one answer a line, and what
    # it holds is the template byte for byte (a byte that is not UTF-8 as
    # U+FFFD, with every byte in the member's "_hex" twin).
    json_check() { python3 -c "$1" <<<"$out" >"$scratch/py" 2>&1; }
    run --list --json
    if [[ $rc == 0 ]] && json_check '
import json, sys
a = json.load(sys.stdin)
assert (a["schema"], a["answer"], a["all"]) == (1, "list", False), a
codes = a["codes"]
assert len(codes) == '"$lines"', len(codes)
for c in codes:
    assert set(c) == {"code", "section", "description", "offered", "insert"}, c
    d = c["description"]
    assert set(d) == {"code", "meaning", "argument", "example"} and d["code"] == c["code"], c
    assert d["meaning"] and d["example"] and c["insert"] in d["example"] and c["section"], c
print("\n".join(c["description"]["example"] for c in codes))'; then
        ok
        mapfile -t examples <"$scratch/py"
        # Clean but for what the code itself gives: the slashes of "%D",
        # the trigger's form.
        run --check --json "${examples[@]}"
        if json_check '
import json, sys
for a in map(json.loads, sys.stdin):
    for f in a["findings"]:
        assert f["kind"] == "makes-folders" and f["span"]["position"] == 0, a'; then
            ok
        else
            bad "list --json: examples" "expected every example clean but for the code's own slashes: $(cat "$scratch/py")"
        fi
    else
        bad "list --json" "expected an entry per offered code: $(cat "$scratch/py")"
    fi
    run --check --json $'a"b\\\n#F\x80%Q' '#TC0_#s' 'ok_#s'
    if [[ $rc == 1 ]] && json_check '
import json, sys
t = [json.loads(line) for line in sys.stdin]
assert all((e["schema"], e["answer"]) == (1, "check") for e in t), t
assert [e["text"] for e in t] == ["a\"b\\\n#F\ufffd%Q", "#TC0_#s", "ok_#s"], t
assert bytes.fromhex(t[0]["text_hex"]) == b"a\"b\\\n#F\x80%Q", t[0]
assert "text_hex" not in t[1], t[1]
f = t[0]["findings"]
assert [(x["kind"], x["severity"], x["span"]["position"], x["span"]["length"], x["text"]) for x in f] == [
    ("control-character", "error", 4, 1, "\n"), ("unexpanded", "error", 5, 2, "#F"), ("not-utf8", "advice", 7, 1, "\ufffd"),
    ("unknown-time-code", "error", 8, 2, "%Q"), ("not-distinct", "advice", 10, 0, "")], f
assert t[0]["error_count"] == 3, t[0]
g = t[1]["findings"]
assert g == [{"kind": "malformed", "severity": "error",
              "span": {"position": 0, "length": 4, "position_utf16": 0, "length_utf16": 4}, "text": "#TC0",
              "message": "this modifier gives nothing as written",
              "description": {"code": "#TC", "meaning": "sensor N in Celsius, %.1f and a blank",
                              "argument": "N: the temperature sensor, from 1", "example": "#TC1_#s"}}], g
assert t[2]["findings"] == [] and t[2]["error_count"] == 0, t[2]'; then
        ok
    else
        bad "check --json" "expected every finding with its kind name, offset, length and text: $(cat "$scratch/py")"
    fi
    expect "check --json: clean" 0 \
        '{"schema":1,"answer":"check","text":"ok_#s","length":5,"length_utf16":5,"findings":[],"error_count":0}' \
        -- --check --json 'ok_#s'
    run -e $'mo"\nti' --no-time --json -s 8 '#e' 'abcdefgh' ''
    if [[ $rc == 1 ]] && json_check '
import json, sys
t = [json.loads(line) for line in sys.stdin]
e = {"schema": 1, "answer": "expand"}
assert t == [{**e, "text": "#e", "name": "mo\"\nti", "length": 6, "result": "named"},
             {**e, "text": "abcdefgh", "name": "abcdef", "length": 0, "result": "does-not-fit"},
             {**e, "text": "", "name": "", "length": 0, "result": "nothing"}], t'; then
        ok
    else
        bad "expansion --json" "expected name, length and result of each: $(cat "$scratch/py")"
    fi
else
    skipped=$((skipped + 1))
    echo "SKIP: JSON output: no python3 to read it"
fi

# --- Status cache stand-in -------------------------------------------------
if [[ $statuscache == statuscache ]]; then
    cat >"$scratch/status.txt" <<'EOF'
# PTZ head of video source 1
[PTZ_POSITION_IS1]
PAN_DEG = float:-12.5
TILT_DEG = float:5
ZOOM_MAG = float:2
ZOOM_TERNO = uint:4000
[PTZ_PRESET_IS1]
PRESET_NAME = text:Gate
PRESET_NBR = int:2
[MQTT_TOPIC_1]
PAYLOAD = text:open
DATA = text:door
EOF
    expect "status file" 0 "-12.50 +5.00 2.0 4000 2 Gate|open" \
        -- -e x -v 1 --status-file "$scratch/status.txt" --no-time '#x #y #Z #z #p #P|#XMP1'
    expect "no status file, no values" 0 "[][]" -- -e x -v 1 --no-time '[#x][#P]'
    expect_stderr "unreadable status file" 2 "cannot read the status file" \
        -- -e x --status-file "$scratch/none.txt" 'x'
    expect_stderr "refused: --check with --status-file" 2 "--check cannot be used with --status-file" \
        -- --check --status-file "$scratch/status.txt" 'x'
    run --list --status-file "$scratch/status.txt"
    if [[ $rc == 0 && $'\n'$out$'\n' == *$'\n#x\n'* ]]; then ok; else bad "list with a status file" "expected #x offered"; fi
else
    expect_stderr "no status file option" 2 "unrecognized option" -- -e x --status-file /dev/null 'x'
fi

total=$((passed + failed))
echo "tool: $passed passed, $failed failed, $skipped skipped (of $total checks)"
[[ $failed == 0 ]]
