#!/usr/bin/env bash
# Re-records the expected output of the console-script tests from the current build, after a
# change that is meant to alter what they print, and says in one line per file what changed.
# Review the diff before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
game=$(realpath "${1:-build/carsoccer}")
for script in "$root"/tests/app/*.script; do
  expected=${script%.script}.expected
  name=${expected#"$root"/}
  dir=$(mktemp -d)
  # Files a script writes (screenshots) land in the scratch folder, as under ctest.
  status=0
  (cd "$dir" && SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 \
    "$game" --headless --data-dir "$dir/data" --script "$script" >"$expected" 2>"$dir/err") ||
    status=$?
  rm -rf "$dir"
  read -r added removed _ < <(git diff --numstat -- "$expected"; echo "0 0 -") || true
  if git ls-files --error-unmatch "$expected" >/dev/null 2>&1; then
    if [ "$added" = 0 ] && [ "$removed" = 0 ]; then
      summary="unchanged"
    else
      summary="+$added -$removed lines"
    fi
  else
    summary="new, $(wc -l <"$expected") lines"
  fi
  [ "$status" -eq 0 ] || summary="$summary (the script exited $status)"
  echo "$name: $summary"
done
