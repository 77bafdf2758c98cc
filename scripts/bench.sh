#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Runs the benchmarks the way the figures of bench/README.md are made, and
# prints each case against its floor as a ratio; guards the instruction
# counts against the committed baseline.
#
#   bash scripts/bench.sh [BUILD_DIR]              timings, interleaved
#   bash scripts/bench.sh --callgrind [BUILD_DIR]  instruction counts
#   bash scripts/bench.sh --modifiers [BUILD_DIR]  the device modifiers'
#                                                  counts, one at a time
#   bash scripts/bench.sh --check [BUILD_DIR]      each library case's count
#                                                  against the baseline
#   bash scripts/bench.sh --baseline [BUILD_DIR]   writes the baseline anew
#
# Timings: one process per program, every case's repetitions taking turns
# in random order (--benchmark_enable_random_interleaving), pinned to one
# core, TZ=UTC; the ratio is of the medians. REPETITIONS (30) and CPU (the
# last processor) override. Instruction counts: valgrind's callgrind counts
# one case run ITERATIONS (2000) times and subtracts a run of none, which
# leaves the set-up out; these do not vary from run to run. --modifiers
# counts the devices pair for each device modifier alone (expand_bench
# --device-template), and what the library's call costs beyond its floor.
#
# --check fails when a library case executes more than 3 % more
# instructions per call than bench/instructions.baseline says; --baseline
# rewrites that file from this build (commit it with the change that
# moves the counts). Counts are made in a fixed world, so that they do not
# depend on the caller: an empty environment but TZ, LC_ALL and PATH, and
# the program and the libraries of the build copied to a directory whose
# path has the same length on every machine, found there first. JOBS (2)
# runs that many counts at once.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

mode=time
case ${1:-} in
--callgrind | --modifiers | --check | --baseline)
    mode=${1#--}
    shift
    ;;
esac
build=${1:-build}
[[ -x $build/bench/expand_bench ]] || { echo "no $build/bench/expand_bench: build first" >&2; exit 1; }
export TZ=UTC LC_ALL=C
cpu=${CPU:-$(($(nproc) - 1))}

ratios() {
    python3 -c '
import json, sys
rows = {}
for path in sys.argv[1:]:
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            name = b["run_name"]
            rows[name[: -len("/real_time")] if name.endswith("/real_time") else name] = b["real_time"]
print("%-22s %12s %12s %7s" % ("case", "floor ns", "library ns", "ratio"))
for name, t in rows.items():
    if not name.endswith("/floor"):
        continue
    stem = name[: -len("/floor")]
    for other, u in rows.items():
        if other.startswith(stem + "/") and other != name:
            print("%-22s %12.0f %12.0f %7.2f" % (other, t, u, u / t))
' "$@"
}

if [[ $mode == time ]]; then
    out=$(mktemp -d)
    flags=(--benchmark_enable_random_interleaving=true --benchmark_repetitions="${REPETITIONS:-30}"
           --benchmark_report_aggregates_only=true --benchmark_format=json)
    taskset -c "$cpu" "$build/bench/expand_bench" "${flags[@]}" --benchmark_min_time=0.05 >"$out/expand.json"
    taskset -c "$cpu" "$build/bench/tool_bench" "${flags[@]}" --benchmark_min_time=0.1 >"$out/tool.json"
    ratios "$out/expand.json" "$out/tool.json"
    rm -rf "$out"
    exit 0
fi

command -v valgrind >/dev/null || { echo "valgrind is needed for --$mode" >&2; exit 1; }
iterations=${ITERATIONS:-2000}
baseline=bench/instructions.baseline
cases=(recorder/floor recorder/library recorder/formatname stamp/floor stamp/library)
for n in 100 300 1000 4000; do cases+=("length/$n/floor" "length/$n/library"); done
cases+=(devices/floor devices/library)

# The fixed world: the stack a call runs on lies where the environment and
# the program's path put it, and the C library's string functions take
# more or fewer steps over a buffer at another place.
world=$(mktemp -d /tmp/formatname-bench.XXXXXX)
trap 'rm -rf "$world"' EXIT
cp "$build/bench/expand_bench" "$world/expand_bench"
ldd "$build/bench/expand_bench" | awk '$2 == "=>" && $3 ~ /^\// && $3 !~ /^\/(usr\/)?lib/ { print $3 }' |
    while read -r library; do cp "$library" "$world/"; done

# Instructions of one run: case, iterations, then expand_bench's options.
count() {
    (cd "$world" && env -i PATH=/usr/bin:/bin TZ=UTC LC_ALL=C LD_LIBRARY_PATH="$world" \
        valgrind --tool=callgrind --callgrind-out-file=/dev/null ./expand_bench \
        --probe="$1" --iterations="$2" "${@:3}" 2>&1) | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# Instructions per call of one case, into a file named after it.
count_case() {
    local base full
    base=$(count "$1" 0)
    full=$(count "$1" "$iterations")
    [[ -n $base && -n $full ]] || { echo "$1: no count" >&2; return 1; }
    echo "$1 $(((full - base) / iterations))" >"$2/${1//\//_}"
}

# Instructions per call of each named case, as "CASE COUNT" lines, made
# JOBS at a time.
per_call() {
    local out name
    out=$(mktemp -d "$world/counts.XXXXXX")
    export -f count count_case
    export world iterations
    printf '%s\n' "$@" | xargs -P "${JOBS:-2}" -I{} bash -c 'count_case "$1" "$2"' _ {} "$out" ||
        { echo "counting failed" >&2; return 1; }
    for name in "$@"; do cat "$out/${name//\//_}"; done
}

if [[ $mode == check || $mode == baseline ]]; then
    if [[ $(uname -m) != x86_64 ]]; then
        echo "== instruction counts: the baseline is for x86_64, not $(uname -m): not compared"
        exit 0
    fi
fi
if [[ $mode == baseline ]]; then
    counts=$(per_call "${cases[@]}")
    {
        echo "# Instructions per call of each benchmark case: bash scripts/bench.sh --callgrind,"
        echo "# x86_64, $(. /etc/os-release && echo "$PRETTY_NAME"), the normal build (build/)."
        echo "# scripts/test.sh fails when a library case grows by more than 3 %; a change that"
        echo "# means to move a count rewrites this file in the same commit with:"
        echo "#   bash scripts/bench.sh --baseline"
        echo "$counts"
    } >"$baseline"
    echo "== wrote $baseline"
    cat "$baseline"
    exit 0
fi
if [[ $mode == check ]]; then
    [[ -f $baseline ]] || { echo "no $baseline: write it with bash scripts/bench.sh --baseline" >&2; exit 1; }
    guarded=()
    for name in "${cases[@]}"; do [[ $name == */floor ]] || guarded+=("$name"); done
    counts=$(per_call "${guarded[@]}")
    status=0
    printf '%-22s %12s %12s %8s\n' case "baseline Ir" "now Ir" change
    while read -r name now; do
        was=$(awk -v n="$name" '$1 == n { print $2 }' "$baseline")
        if [[ -z $was ]]; then
            printf '%-22s %12s %12d %8s\n' "$name" - "$now" "new"
            status=1
            continue
        fi
        change=$(awk -v a="$now" -v b="$was" 'BEGIN { printf "%+.1f%%", (a - b) * 100 / b }')
        verdict=
        if ((now * 100 > was * 103)); then
            verdict="  more than 3 % over the baseline"
            status=1
        fi
        printf '%-22s %12d %12d %8s%s\n' "$name" "$was" "$now" "$change" "$verdict"
    done <<<"$counts"
    if [[ $status != 0 ]]; then
        echo "== instruction counts: a case grew by more than 3 % or has no baseline. A change that"
        echo "   means to move a count updates $baseline in the same commit: bash scripts/bench.sh --baseline"
        exit 1
    fi
    echo "== instruction counts: every library case within 3 % of $baseline"
    exit 0
fi
if [[ $mode == modifiers ]]; then
    printf '%-12s %10s %10s %8s\n' template "floor Ir" "library Ir" beyond
    for template in '' '#x' '#x #y #Z' '#p' '#p #P' '#TC1' '#JC' '#U1' '#dn' '#D1' '#XMP1'; do
        each=()
        for side in floor library; do
            base=$(count "devices/$side" 0 --device-template="$template")
            each+=($(( ($(count "devices/$side" "$iterations" --device-template="$template") - base) / iterations )))
        done
        printf '%-12s %10d %10d %8d\n' "'$template'" "${each[0]}" "${each[1]}" $((each[1] - each[0]))
    done
    exit 0
fi
counts=$(per_call "${cases[@]}")
printf '%-22s %12s %12s %7s\n' case "floor Ir" "library Ir" ratio
while read -r name lib; do
    [[ $name == */floor ]] && continue
    floor=$(awk -v n="${name%/*}/floor" '$1 == n { print $2 }' <<<"$counts")
    printf '%-22s %12d %12d %7s\n' "$name" "$floor" "$lib" \
        "$(awk -v a="$lib" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')"
done <<<"$counts"
