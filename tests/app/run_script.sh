#!/usr/bin/env bash
# Runs a console script twice with a fresh data folder and checks both runs print the expected
# bytes and exit with the expected status.
set -u
game=$1 script=$2 expected=$3 want_status=${4:-0}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for run in 1 2; do
  "$game" --headless --data-dir "$dir/data$run" --script "$script" >"$dir/out$run" 2>"$dir/err$run"
  status=$?
  if [ "$status" -ne "$want_status" ]; then
    echo "run $run exited $status, expected $want_status"; cat "$dir/err$run"; exit 1
  fi
done
cmp -s "$dir/out1" "$dir/out2" || { echo "the two runs differ:"; diff "$dir/out1" "$dir/out2"; exit 1; }
diff -u "$expected" "$dir/out1" || { echo "output differs from $expected"; exit 1; }
echo "1 passed, 0 failed"
