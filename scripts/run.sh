#!/usr/bin/env bash
# Installs what is missing, builds daybrook and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAYBROOK_TESTS=OFF
cmake --build build/release
if [ -x build/release/bin/daybrook ]; then
  exec build/release/bin/daybrook "$@"
else
  echo "daybrook: the libraries are built; the application itself does not exist yet, so there is nothing to start."
fi
