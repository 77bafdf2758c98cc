#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Builds the command-line tool and expands sample templates with it: event
# names, sequence numbers over several files, time codes, the status cache
# demo values, this machine's network identity and event descriptions.
# Installs the Debian packages it needs when they are missing.
#
#   bash scripts/try.sh
#
# Build tree: build-try/ in the source tree (the tool and the library only).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh

ensure_packages cmake g++ make pkg-config libglib2.0-dev libjson-c-dev mount util-linux gettext

echo "== building the tool in build-try/"
cmake -S . -B build-try -DFORMATNAME_TESTS=OFF -DFORMATNAME_BENCHMARKS=OFF >build-try.log 2>&1 ||
    { cat build-try.log; exit 1; }
cmake --build build-try -j "$(nproc)" --target formatname_tool >>build-try.log 2>&1 ||
    { cat build-try.log; exit 1; }
rm -f build-try.log

formatname=$PWD/build-try/tools/formatname
scratch=$(mktemp -d)
cleanup=("rm -rf '$scratch'")
trap 'for c in "${cleanup[@]}"; do eval "$c"; done' EXIT

# A word as a user would type it in a shell.
quote() {
    if [[ $1 =~ ^[A-Za-z0-9_./:=,+-]+$ ]]; then
        printf '%s' "$1"
    else
        printf "'%s'" "${1//\'/\'\\\'\'}"
    fi
}

# show [NAME=VALUE...] ARG...: prints the command line, then runs the tool
# with those variables and arguments and shows its output indented.
show() {
    local -a vars=()
    local line="" w
    while [[ $# -gt 0 && $1 =~ ^[A-Z_][A-Z0-9_]*= ]]; do
        vars+=("$1")
        line+="${1%%=*}=$(quote "${1#*=}") "
        shift
    done
    line+="formatname"
    for w in "$@"; do line+=" $(quote "$w")"; done
    printf '\n$ %s\n' "$line"
    local out status=0
    out=$(env "${vars[@]}" "$formatname" "$@" 2>&1) || status=$?
    [[ -z $out ]] || printf '%s\n' "$out" | sed 's/^/    /'
    [[ $status == 0 ]] || printf '    (exit status %s)\n' "$status"
    return 0
}
section() { printf '\n== %s\n' "$*"; }

export TZ=${TZ:-UTC}
recorder='/var/cache/recorder/#e/%Y-%m-%d/%H%M%S.%v_#s.jpg'

section "The context from the environment, as an event handler gets it"
show FORMATNAME_EVENTNAME=motion 'x#e-#S'
show FORMATNAME_EVENTNAME=motion FORMATNAME_VIDEOSOURCE=2 FORMATNAME_TRIGGER=M1/ \
    '#e on video source #v (#V), trigger #t'

section "A recorder's file name, now and at a given time (TZ=$TZ)"
show --event motion "$recorder"
show --event motion --time 1700000000.25 "$recorder"

section "Several files of one event; the number is kept between runs"
seq="$scratch/door.seq"
show EVENTNAME=door SEQNUM_FILE="$seq" --count 3 'door_#s.jpg'
show EVENTNAME=door SEQNUM_FILE="$seq" --count 2 'door_#s.jpg' 'door_#s.txt'
printf '\n$ cat %s\n    %s\n' "$seq" "$(cat "$seq")"
show --event door --max-sequence 3 --count 4 --no-save 'door_#s.jpg'

section "Time codes: strftime's own, and %v (milliseconds), %f (hundredths), %t"
show --event motion --time 1700000000.25 '%F %T.%v (%f) %a %b %j %Z, %s s since 1970; 100%%; %t'
show --event motion --file /var/cache/recorder/1700000000:250000 '#f was written at %T.%v'
show --event motion --no-time 'without a time: %Y-%m-%d_#e'

section "Host values, video sources, the keep list"
show --event motion --c-value 75 --r-value 29.97 --b-value 1572864 '[#c] [#r] [#R] [#b] [#B]'
show --event motion --video-source 3 'camera #v, #V'
show --event motion --keep s --time 1700000000 '#s stays, #e and %Y do not'

section "What happens when a template does not fit, or an option is wrong"
show --event motion --size 16 "$recorder"
show --event motion --count 0 'x'

section "The status cache stand-in, loaded from demo/statuscache.txt"
if [[ -f demo/statuscache.txt ]]; then
    status=(--status-file demo/statuscache.txt --event motion --video-source 1)
    show "${status[@]}" 'PTZ: pan #x, tilt #y, zoom #Zx (#z), preset #p "#P"'
    show "${status[@]}" 'sensors: 1 #TC1C / #TF1F, 2 #TC2C; image #JC C (#JF F); areas 1 #JA1, 2 #JA2, 12 #JA12'
    show "${status[@]}" 'fan 1: #U1; day/night: #dn'
    show "${status[@]}" 'dynamic text of the source: "#D"; text 2: "#D2"'
    show "${status[@]}" 'MQTT topic 1: #XMP1 (#XMD1)'
else
    echo "(demo/statuscache.txt is not there: skipped)"
fi

section "This machine: IP address, MAC address of eth0 and its tail, host name"
show --event motion '#i #M #m #n'

section "Event descriptions (#E) from demo/event_desc.list"
describe_events() {
    show --event motion --trigger 'M1:/' --window Door '#E'
    show --event motion --trigger 'M1:\' --window Door '#E'
    show --event input --trigger 'I:0/;I:1\' '#E'
    show --event input --trigger 'I:5/;I:6H' '#E'
    show --event boot --trigger 'B:1/' '#E'
    show --event videoloss --trigger 'V0:\' '#E'
    # The preset name comes with the older set of variables.
    show EVENTNAME=preset TRIGGER='P:12/' PTZPRESET=Entrance IMAGE=1 '#E'
}
# The library reads /etc/event_desc.list and nothing else. The machine's
# /etc is never written: the demo file is shown to this run alone, in a
# private mount namespace, mounted over an existing file or, where there
# is none, put into an overlay of /etc that only the namespace sees. Other
# programs of the machine never meet the demo file.
desc=/etc/event_desc.list
in_namespace() {
    [[ $(id -u) == 0 ]] && unshare --mount --propagation private true 2>/dev/null
}
if [[ ! -f demo/event_desc.list ]]; then
    echo "(demo/event_desc.list is not there: skipped)"
elif ! in_namespace; then
    if [[ -e $desc ]]; then
        echo "($desc exists and cannot be covered here: these use the machine's own file)"
        describe_events
    else
        echo "($desc is missing, and without a private mount namespace (root) it is not made: skipped)"
    fi
else
    export -f describe_events show quote
    export formatname scratch
    if [[ -e $desc ]]; then
        echo "($desc exists: the demo file is mounted over it for this run only)"
        unshare --mount --propagation private bash -c \
            'mount --bind demo/event_desc.list /etc/event_desc.list && describe_events'
    else
        echo "($desc is missing: the demo file is there for this run only, in an overlay of /etc)"
        mkdir -p "$scratch/etc"
        unshare --mount --propagation private bash -c '
            mount -t tmpfs tmpfs "$scratch/etc" && mkdir "$scratch/etc/upper" "$scratch/etc/work" &&
                mount -t overlay overlay \
                    -o "lowerdir=/etc,upperdir=$scratch/etc/upper,workdir=$scratch/etc/work" /etc &&
                cp demo/event_desc.list /etc/event_desc.list && describe_events' ||
            echo "(no overlay of /etc could be made here: skipped)"
    fi
fi

# The camera of the demo status cache: without one the tool's library
# finds no status cache client and says so.
section "The modifiers this camera offers (one a line; joined here)"
list=(--list)
[[ -f demo/statuscache.txt ]] && list=(--status-file demo/statuscache.txt --list)
printf '\n$ formatname %s\n' "${list[*]}"
"$formatname" "${list[@]}" | paste -sd ' ' | fold -s -w 76 | sed 's/^/    /'

printf '\n== done. The tool is build-try/tools/formatname; try your own templates:\n'
printf '   build-try/tools/formatname --help\n'
