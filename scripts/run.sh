#!/usr/bin/env bash
# Installs what is missing, builds daybrook and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh release
if [ ! -x build/release/bin/daybrook ]; then
  echo "daybrook: the build made no program (build/release/bin/daybrook); see the build's output above." >&2
  exit 1
fi
exec build/release/bin/daybrook "$@"
