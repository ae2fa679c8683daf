#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60) from the seed
# corpus in tests/fuzz/corpus. Without clang it says so and does nothing.
#     bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/deps.sh
if ! command -v clang++ >/dev/null; then
  echo "fuzz: no clang++, skipped"
  exit 0
fi
targets=(fuzz_script fuzz_settings fuzz_saved_values fuzz_nav_tile fuzz_replay)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  echo "fuzz: $target for $seconds s"
  # New inputs go to a scratch corpus; the seeds in the tree are only read. A crash leaves its
  # input in build-fuzz/ and fails the run.
  "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/$target-" \
    "$work/$target" "tests/fuzz/corpus/$target" 2>"$work/$target.log" || {
    tail -n 60 "$work/$target.log"
    echo "fuzz: $target failed"
    exit 1
  }
  grep -E "stat::number_of_executed_units|Done" "$work/$target.log" | tail -n 2
done
