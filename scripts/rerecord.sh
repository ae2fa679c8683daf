#!/usr/bin/env bash
# Re-records the expected output of the console-script tests from the current build, after a
# change that is meant to alter what they print. Review the diff before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
game=$(realpath "${1:-build/carsoccer}")
for script in "$root"/tests/app/*.script; do
  expected=${script%.script}.expected
  dir=$(mktemp -d)
  # Files a script writes (screenshots) land in the scratch folder, as under ctest.
  (cd "$dir" && SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 \
    "$game" --headless --data-dir "$dir/data" --script "$script" >"$expected" 2>/dev/null) || true
  rm -rf "$dir"
  echo "recorded ${expected#"$root"/}"
done
git --no-pager diff --stat -- tests/app
