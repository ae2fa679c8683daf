#!/usr/bin/env bash
# Plays highlights.script and checks the reel's shape: every goal played once, in order, from
# the first, then the outcome dialog and the physics state exactly as they were before it.
set -u
game=$1 script=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
SDL_VIDEODRIVER=offscreen "$game" --headless --data-dir "$dir/data" --script "$script" \
  >"$dir/out" 2>"$dir/err" || { echo "the script failed:"; cat "$dir/out" "$dir/err"; exit 1; }
fail() { echo "$1"; cat "$dir/out"; exit 1; }
# What the dialog and the physics were before the reel and after it.
state() { grep -E '(Canvas/(Complete|Failed|Draw)Panel active=|replay: frame)' "$dir/out"; }
lines=$(state | wc -l)
[ "$lines" -eq 8 ] || fail "expected 4 state lines before and 4 after the reel, got $lines"
[ "$(state | head -4)" = "$(state | tail -4)" ] || fail "the outcome dialog or the physics moved"
[ "$(state | head -3 | grep -c 'active=true')" -eq 1 ] || fail "not one outcome dialog showing"
goals=$(grep -c '^\[[0-9]*\] highlights: goal ' "$dir/out")
[ "$goals" -ge 1 ] || fail "no goal was played"
for i in $(seq 1 "$goals"); do
  grep -q "highlights: goal $i of $goals, " "$dir/out" || fail "goal $i of $goals was not played"
done
grep -q 'highlights: over after ' "$dir/out" || fail "the reel did not end"
grep -q 'scene = 0 MainMenu' "$dir/out" || fail "HOME did not lead to the menu"
echo "1 passed, 0 failed ($goals goals played)"
