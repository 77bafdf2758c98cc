#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Times the library in several layouts of its code: where a function lands
# relative to the others moves a call's time by up to 20 % on some
# processors, so one build's time says little about a change, or about the
# code. Each layout is the same source built with its functions in a
# random order (-ffunction-sections, gold's --section-ordering-file, the
# order given by a hash of the seed and each function's section name, so a
# function has the same place in the order in both trees of a pair).
#
#   bash scripts/layouts.sh compare TREE_A TREE_B [TEMPLATE...]
#       bench/ab_bench on the libraries of both source trees, layout by
#       layout (the same seed on both sides): the ratio B/A of each, and
#       their mean, for the recorder, the stamp and the device template
#       (or the templates given).
#   bash scripts/layouts.sh figures [TREE]
#       expand_bench's pairs (recorder, stamp, devices) against the library
#       of TREE (default: this one) in each layout, swapped in by
#       LD_LIBRARY_PATH: each layout's ratios to the floor, and their range.
#
# Needs this tree built first (build/bench/ab_bench, build/bench/expand_bench)
# and ld.gold (binutils). SEEDS (default "1 2 3 4 5 6 7 8"), CPU (default
# the last processor) and WORK (default ${TMPDIR:-/tmp}/formatname-layouts,
# where the builds go) override.
set -euo pipefail
# A build that fails inside $(build_layouts ...) ends the run.
shopt -s inherit_errexit
# Trees given as relative paths are the caller's.
caller=$PWD
cd "$(dirname "${BASH_SOURCE[0]}")/.."
here=$PWD

seeds=${SEEDS:-"1 2 3 4 5 6 7 8"}
cpu=${CPU:-$(($(nproc) - 1))}
work=${WORK:-${TMPDIR:-/tmp}/formatname-layouts}
jobs=${JOBS:-$(nproc)}
mkdir -p "$work"
export TZ=UTC LC_ALL=C

usage() {
    sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
command -v ld.gold >/dev/null || { echo "layouts.sh: ld.gold is needed (binutils)" >&2; exit 1; }

# The library of one source tree in every layout, in
# $work/NAME-sSEED/libformatname.so.1: prints $work/NAME.
build_layouts() {
    local tree name base
    tree=$(cd "$caller" && cd "$1" && pwd)
    name=$(printf '%s' "$tree" | sha1sum | cut -c1-10)
    base=$work/$name
    configure() {
        cmake -S "$tree" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFORMATNAME_BENCHMARKS=OFF \
            -DCMAKE_CXX_FLAGS=-ffunction-sections "-DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=gold $2" >/dev/null
        cmake --build "$1" -j "$jobs" --target formatname >/dev/null
    }
    # The default order first: it names the sections.
    configure "$base-plain" ""
    find "$base-plain" -name '*.o' -path '*formatname_objects*' -print0 |
        xargs -0 -n1 readelf -S -W | sed -n 's/.*\] \(\.text\.[^ ]*\) .*/\1/p' | sort -u >"$base-sections.txt"
    local seed
    for seed in $seeds; do
        python3 -c '
import hashlib, sys
seed = sys.argv[1]
names = [line.strip() for line in open(sys.argv[2]) if line.strip()]
names.sort(key=lambda n: hashlib.sha1((seed + "/" + n).encode()).digest())
print("\n".join(names))' "$seed" "$base-sections.txt" >"$base-order$seed.txt"
        configure "$base-s$seed" "-Wl,--section-ordering-file=$base-order$seed.txt"
    done
    echo "$base"
}

case ${1:-} in
compare)
    [[ $# -ge 3 ]] || usage
    ab=$here/build/bench/ab_bench
    [[ -x $ab ]] || { echo "no $ab: build first" >&2; exit 1; }
    base_a=$(build_layouts "$2")
    base_b=$(build_layouts "$3")
    shift 3
    for seed in $seeds; do
        # ab_bench reports results that differ after the timing, and fails.
        { taskset -c "$cpu" "$ab" "$base_a-s$seed/libformatname.so.1" "$base_b-s$seed/libformatname.so.1" "$@" ||
            echo "layouts.sh: ab_bench failed in layout $seed" >&2; } | sed "s/^/$seed\t/"
    done | python3 -c '
import re, sys
rows = {}
for line in sys.stdin:
    seed, rest = line.rstrip("\n").split("\t", 1)
    m = re.match(r"(.*?)\s+A\s+([\d.]+) ns\s+B\s+([\d.]+) ns\s+B/A ([\d.]+)", rest)
    if not m:
        continue
    rows.setdefault(m.group(1), []).append((seed, float(m.group(2)), float(m.group(3)), float(m.group(4))))
for template, runs in rows.items():
    ratios = [r[3] for r in runs]
    print("%s\n  B/A by layout: %s" % (template, " ".join("%.3f" % r for r in ratios)))
    print("  mean %.3f, range %.3f to %.3f; A %.1f to %.1f ns, B %.1f to %.1f ns" % (
        sum(ratios) / len(ratios), min(ratios), max(ratios),
        min(r[1] for r in runs), max(r[1] for r in runs), min(r[2] for r in runs), max(r[2] for r in runs)))
'
    ;;
figures)
    bench=$here/build/bench/expand_bench
    [[ -x $bench ]] || { echo "no $bench: build first" >&2; exit 1; }
    base=$(build_layouts "${2:-$here}")
    for seed in $seeds; do
        LD_LIBRARY_PATH=$base-s$seed taskset -c "$cpu" "$bench" --benchmark_filter='^(recorder|stamp|devices)/' \
            --benchmark_enable_random_interleaving=true --benchmark_repetitions="${REPETITIONS:-10}" \
            --benchmark_report_aggregates_only=true --benchmark_min_time=0.05 --benchmark_format=json \
            >"$work/figures$seed.json"
    done
    # shellcheck disable=SC2086 # one argument for each seed
    python3 - "$work" $seeds <<'EOF'
import json, sys
work, seeds = sys.argv[1], sys.argv[2:]
table = {}
for seed in seeds:
    medians = {}
    for b in json.load(open("%s/figures%s.json" % (work, seed)))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"]] = b["real_time"]
    for name, t in medians.items():
        stem, _, side = name.rpartition("/")
        if side != "floor" and stem + "/floor" in medians:
            table.setdefault(name, []).append(t / medians[stem + "/floor"])
for name, ratios in table.items():
    s = sorted(ratios)
    print("%-22s %s   median %.2f, range %.2f to %.2f" % (
        name, " ".join("%.2f" % r for r in ratios), s[len(s) // 2], s[0], s[-1]))
EOF
    ;;
*)
    usage
    ;;
esac
