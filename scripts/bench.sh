#!/usr/bin/env bash
# Runs the benchmarks the way the figures of bench/README.md are made, and
# prints each case against its floor as a ratio.
#
#   bash scripts/bench.sh [BUILD_DIR]          timings, interleaved
#   bash scripts/bench.sh --callgrind [BUILD_DIR]   instruction counts
#   bash scripts/bench.sh --modifiers [BUILD_DIR]   the device modifiers'
#                                                   counts, one at a time
#
# Timings: one process per program, every case's repetitions taking turns
# in random order (--benchmark_enable_random_interleaving), pinned to one
# core, TZ=UTC; the ratio is of the medians. REPETITIONS (30) and CPU (the
# last processor) override. Instruction counts: valgrind's callgrind counts
# one case run ITERATIONS (2000) times and subtracts a run of none, which
# leaves the set-up out; these do not vary from run to run. --modifiers
# counts the devices pair for each device modifier alone (expand_bench
# --device-template), and what the library's call costs beyond its floor.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

mode=time
if [[ ${1:-} == --callgrind || ${1:-} == --modifiers ]]; then
    mode=${1#--}
    shift
fi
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
count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/bench/expand_bench" \
        --probe="$1" --iterations="$2" "${@:3}" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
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
printf '%-22s %12s %12s %7s\n' case "floor Ir" "library Ir" ratio
for stem in recorder stamp length/100 length/300 length/1000 length/4000 devices; do
    base=$(count "$stem/floor" 0)
    floor=$(( ($(count "$stem/floor" "$iterations") - base) / iterations ))
    for variant in library formatname; do
        [[ $stem != recorder && $variant == formatname ]] && continue
        base=$(count "$stem/$variant" 0)
        lib=$(( ($(count "$stem/$variant" "$iterations") - base) / iterations ))
        printf '%-22s %12d %12d %7s\n' "$stem/$variant" "$floor" "$lib" \
            "$(awk -v a="$lib" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')"
    done
done
