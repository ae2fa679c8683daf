#!/usr/bin/env bash
# Screenshots of every screen at the window shapes the layout test checks, drawn off screen:
# build/screens/WxH/*.png (or under the build folder given as $1).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
script=$(pwd)/scripts/screens/walk.script
for size in 390x844 844x390 1280x720 720x1280 1920x1080; do
  out="$build/screens/$size"
  rm -rf "$out/data"
  mkdir -p "$out"
  (cd "$out" && SDL_VIDEODRIVER=offscreen "$build/carsoccer" --headless --size "$size" \
    --data-dir "$out/data" --script "$script" >walk.log 2>&1) ||
    { echo "the walk at $size failed: $out/walk.log" >&2; exit 1; }
  rm -rf "$out/data"
  echo "$out"
done
