#!/usr/bin/env bash
# Compares what two builds' iCalendar converters read and write, byte for
# byte: the benchmark's generated calendar of 20,000 events and every
# interchange test fixture (data files and calendar packages), each read into
# documents and written as UTF-8 and as ISO Latin 1.
#
# Usage: icalendar-same-output.sh BEFORE_BUILD AFTER_BUILD (each with bin/ and lib/;
# the programs load the libraries of their own build)
#   e.g. icalendar-same-output.sh build/before build/release
set -euo pipefail
before="$1"; after="$2"
fixtures="$(cd "$(dirname "$0")/../tests/data/interchange" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
LD_LIBRARY_PATH="$before/lib" "$before/bin/bench_icalendar_roundtrip" --generate 20000 "$out/generated.ics"
inputs=("$out/generated.ics" "$fixtures"/*)
status=0
for input in "${inputs[@]}"; do
  name="$(basename "$input")"
  for side in before after; do
    dir="$before"; [ "$side" = after ] && dir="$after"
    mkdir -p "$out/$side"
    LD_LIBRARY_PATH="$dir/lib" "$dir/bin/bench_icalendar_roundtrip" "$input" "$out/$side/$name"
  done
  for file in "$out/before/$name".*; do
    other="$out/after/$(basename "$file")"
    if cmp -s "$file" "$other"; then
      echo "same      $(basename "$file") ($(stat -c %s "$file") bytes)"
    else
      echo "DIFFERENT $(basename "$file")"; diff <(tr '\r' '~' < "$file") <(tr '\r' '~' < "$other") | head -20 || true
      status=1
    fi
  done
done
exit $status
