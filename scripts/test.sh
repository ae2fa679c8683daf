#!/usr/bin/env bash
# Sets everything up, builds and runs the tests. `--asan` runs them under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
preset=default
[ "${CI:-}" = "true" ] && preset=ci
[ "${1:-}" = "--asan" ] && preset=asan
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" --timeout 900 -j "$(nproc)"
