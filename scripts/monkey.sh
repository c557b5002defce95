#!/usr/bin/env bash
# A long monkey run of the program: random clicks, drags, keys, menu
# choices, window closes and second starts on a calendar of a few hundred
# items, under the sanitizer build on a private X server.
#   scripts/monkey.sh [SEED] [STEPS]   (defaults: a seed from the clock, 3000 steps)
# Builds the test tree's monkey test and the program, runs it with the seed
# and the number of steps, and prints the seed so that a failing stream can
# be run again. Captures go to $DAYBROOK_TEST_PNG_DIR when it is set.
set -euo pipefail
cd "$(dirname "$0")/.."
seed=${1:-$(date +%s)}
steps=${2:-3000}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
[[ -f build/test/build.ninja ]] || cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDAYBROOK_SANITIZE=ON
cmake --build build/test --target e2e_MonkeyEndToEndTest
export QT_QPA_PLATFORM=offscreen TZ=UTC
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
echo "monkey: seed $seed, $steps steps"
DAYBROOK_MONKEY_SEED=$seed DAYBROOK_MONKEY_STEPS=$steps build/test/bin/e2e_MonkeyEndToEndTest
