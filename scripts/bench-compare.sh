#!/usr/bin/env bash
# Runs one benchmark program of two builds in turns (before, after, before,
# after, ...) on this machine and prints, per benchmark, the fastest and the
# median wall time of each build over the rounds and their ratios, so that a
# change can be judged in one run. On a busy machine the fastest round is the
# fairer figure: other work only ever adds time.
#
# Usage: bench-compare.sh BEFORE_BUILD AFTER_BUILD PROGRAM [ROUNDS]
#   e.g. bench-compare.sh build/base/release build/release bench_calendar_model 3
# BENCH_TIME=cpu_time compares the processor time of the benchmark's thread
# instead, which other programs on the machine disturb less.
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
python3 - "$out" "$rounds" "${BENCH_TIME:-real_time}" <<'PY'
import json, statistics, sys
folder, rounds, field = sys.argv[1], int(sys.argv[2]), sys.argv[3]
values = {}
for side in ("before", "after"):
    for r in range(1, rounds + 1):
        for b in json.load(open(f"{folder}/{side}-{r}.json"))["benchmarks"]:
            ms = b[field] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            values.setdefault(b["name"], {}).setdefault(side, []).append(ms)
            # Counters in milliseconds (a longest step, say) are compared too.
            for key, value in b.items():
                if key.endswith("_ms") and isinstance(value, (int, float)):
                    values.setdefault(f"{b['name']} {key}", {}).setdefault(side, []).append(value)
print(f"{'benchmark (ms)':52} {'before min':>10} {'after min':>10} {'ratio':>6}   {'before med':>10} {'after med':>10} {'ratio':>6}")
for name, sides in values.items():
    bmin, amin = min(sides["before"]), min(sides["after"])
    bmed, amed = statistics.median(sides["before"]), statistics.median(sides["after"])
    print(f"{name:52} {bmin:10.3f} {amin:10.3f} {amin / bmin:6.2f}   {bmed:10.3f} {amed:10.3f} {amed / bmed:6.2f}")
PY
