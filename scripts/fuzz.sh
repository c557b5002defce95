#!/usr/bin/env bash
# Long fuzz runs of the readers of outside data with clang's libFuzzer.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Builds the fuzz targets in build/fuzz (clang, libFuzzer, ASan and UBSan)
# and runs each named target (all by default, e.g. fuzz_xml_tree) for SECONDS
# (600 by default), starting from its seed and crash inputs. The corpus grows
# in build/fuzz/corpus/TARGET and is kept for the next run; an input that
# crashes, leaks or hangs is written to build/fuzz/artifacts/TARGET/. Add it
# to tests/fuzz/crashes/ with the fix, so that the ordinary test runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDAYBROOK_FUZZ=ON -DDAYBROOK_SANITIZE=ON -DDAYBROOK_BENCH=OFF >/dev/null
mapfile -t lines < "$build/fuzz-targets.txt"
declare -A inputs
for line in "${lines[@]}"; do
  [[ -n $line ]] && inputs[${line%%=*}]=${line#*=}
done
targets=("$@")
((${#targets[@]})) || targets=("${!inputs[@]}")
cmake --build "$build" -t "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen TZ=UTC
status=0
for target in "${targets[@]}"; do
  [[ -v inputs[$target] ]] || { echo "no fuzz target $target" >&2; exit 2; }
  corpus=$build/corpus/$target seeds=$build/seeds/$target artifacts=$build/artifacts/$target
  rm -rf "$seeds"
  mkdir -p "$corpus" "$seeds" "$artifacts"
  IFS='|' read -ra paths <<< "${inputs[$target]}"
  for path in "${paths[@]}"; do
    # Files only, by content: libFuzzer reads corpus folders, not single files.
    find "$path" -type f -print0 | while IFS= read -r -d '' file; do
      cp "$file" "$seeds/$(sha1sum "$file" | cut -c1-16)"
    done
  done
  echo "== $target for ${seconds}s"
  "$build/bin/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" "$corpus" "$seeds" || status=1
done
exit $status
