#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan and runs all tests headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
bash scripts/build.sh test
cd build/test
ctest --output-on-failure --timeout 300 -j "$(nproc)"
