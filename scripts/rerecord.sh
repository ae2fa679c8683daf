#!/usr/bin/env bash
# Re-records the expected output of the console-script tests from the current build, after a
# change that is meant to alter what they print. Review the diff before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/carsoccer}
for script in tests/app/*.script; do
  expected=${script%.script}.expected
  dir=$(mktemp -d)
  "$game" --headless --data-dir "$dir" --script "$script" >"$expected" 2>/dev/null || true
  rm -rf "$dir"
  echo "recorded $expected"
done
git --no-pager diff --stat -- tests/app
