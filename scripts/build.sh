#!/usr/bin/env bash
# Configures and builds one of daybrook's two build trees:
#   release  the program and benchmarks, optimised (build/release)
#   test     everything with AddressSanitizer and UBSan, tests included (build/test)
# Usage: build.sh release|test [SOURCE_DIR]   (default: this script's checkout)
set -euo pipefail
kind="$1"
src="$(cd "${2:-$(dirname "$0")/..}" && pwd)"
# ccache finds a compile made in another checkout of the same sources (a CI
# clone, a worktree) when paths are taken relative to the checkout.
export CCACHE_BASEDIR="$src" CCACHE_NOHASHDIR=1
case "$kind" in
  release) options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAYBROOK_TESTS=OFF) ;;
  test)    options=(-DCMAKE_BUILD_TYPE=Debug -DDAYBROOK_SANITIZE=ON) ;;
  *) echo "usage: build.sh release|test [SOURCE_DIR]" >&2; exit 2 ;;
esac
cmake -S "$src" -B "$src/build/$kind" -G Ninja "${options[@]}"
cmake --build "$src/build/$kind"
