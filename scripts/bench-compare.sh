#!/usr/bin/env bash
# Runs one benchmark program of two builds in turns (before, after, before,
# after, ...) on this machine and prints, per benchmark, the median wall time
# of each build and their ratio, so that a change can be judged in one run.
#
# Usage: bench-compare.sh BEFORE_BUILD AFTER_BUILD PROGRAM [ROUNDS]
#   e.g. bench-compare.sh build/base/release build/release bench_calendar_model 3
set -euo pipefail
before="$1"; after="$2"; program="$3"; rounds="${4:-3}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for round in $(seq "$rounds"); do
  for side in before after; do
    dir="$before"; [ "$side" = after ] && dir="$after"
    "$dir/bin/$program" --benchmark_out="$out/$side-$round.json" --benchmark_out_format=json > /dev/null
  done
done
python3 - "$out" "$rounds" <<'PY'
import json, statistics, sys
folder, rounds = sys.argv[1], int(sys.argv[2])
times = {}
for side in ("before", "after"):
    for r in range(1, rounds + 1):
        for b in json.load(open(f"{folder}/{side}-{r}.json"))["benchmarks"]:
            ms = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            times.setdefault(b["name"], {}).setdefault(side, []).append(ms)
print(f"{'benchmark':40} {'before ms':>11} {'after ms':>11} {'after/before':>13}")
for name, sides in times.items():
    b, a = statistics.median(sides["before"]), statistics.median(sides["after"])
    print(f"{name:40} {b:11.3f} {a:11.3f} {a / b:13.2f}")
PY
