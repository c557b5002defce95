#!/usr/bin/env bash
# Measures a cold build as a new contributor meets it: clones the repository
# (REF, default HEAD) into a temporary folder, gives ccache an empty private
# cache, and runs the build steps of the two README commands (the release tree
# of run.sh, then the test tree of test.sh), printing the wall and processor
# time of each and the number of build steps.
# Usage: build-times.sh [--keep DIR] [REF]
#   --keep DIR  clone into DIR and leave it (with its build trees) afterwards
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/.." && pwd)"
keep=""
if [ "${1:-}" = --keep ]; then keep="$2"; shift 2; fi
ref="${1:-HEAD}"
bash "$here/deps.sh"
if [ -n "$keep" ]; then
  work="$keep"; rm -rf "$work"
else
  work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
fi
git clone -q "$repo" "$work/src"
git -C "$work/src" checkout -q "$ref"
export CCACHE_DIR="$work/ccache"
mkdir -p "$CCACHE_DIR"
ccache -C > /dev/null
echo "build times of $(git -C "$work/src" rev-parse --short HEAD) on $(nproc) processors, empty ccache"
for kind in release test; do
  python3 - "$here/build.sh" "$kind" "$work/src" <<'PY'
import resource, subprocess, sys, time
script, kind, src = sys.argv[1:]
start = time.monotonic()
subprocess.run(["bash", script, kind, src], check=True, stdout=subprocess.DEVNULL)
wall = time.monotonic() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
with open(f"{src}/build/{kind}/.ninja_log") as log:
    steps = sum(1 for line in log if not line.startswith("#"))
print(f"{kind:8} wall {wall:6.0f} s ({wall / 60:4.1f} min)   processor {usage.ru_utime + usage.ru_stime:7.0f} s"
      f"   build steps {steps:5d}", flush=True)
PY
done
