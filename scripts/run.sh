#!/usr/bin/env bash
# Installs what is missing, builds daybrook and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh release
if [ -x build/release/bin/daybrook ]; then
  exec build/release/bin/daybrook "$@"
else
  echo "daybrook: the libraries are built; the application itself does not exist yet, so there is nothing to start."
fi
