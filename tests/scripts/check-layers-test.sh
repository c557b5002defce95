#!/usr/bin/env bash
# The layer check fails on a fixture tree with wrong includes and names each
# one: an include up the order, one sideways, a test that includes a higher
# folder, a folder no layer places, in both include forms; the allowed ones in
# the same files pass.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
fixture="$here/../data/layers"
output="$(bash "$here/../../scripts/check-layers.sh" "$fixture")"
status=$?
if [ $status -ne 1 ]; then
  echo "the check answered $status on the fixture, not 1"
  exit 1
fi
if ! diff <(printf '%s\n' "$output") "$fixture/expected.txt"; then
  echo "the check's lines differ from expected.txt"
  exit 1
fi
echo "the fixture's wrong includes were found"
