#!/usr/bin/env bash
# A settings.toml beside the game holding a value of the wrong kind or range stops the game
# before it starts, naming the file, line and key, as a syntax error does.
set -u
game=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The game looks beside its real executable: a hard link (or a copy) gives it a folder of its own.
ln "$game" "$dir/carsoccer" 2>/dev/null || cp "$game" "$dir/carsoccer"
failed=0
check() {  # check FILE-TEXT EXPECTED-MESSAGE
  printf '%b' "$1" >"$dir/settings.toml"
  out=$("$dir/carsoccer" --headless --data-dir "$dir/data" --script - <<<"boot" 2>&1)
  status=$?
  want="carsoccer: bad settings: $dir/settings.toml:$2"
  if [ "$status" -ne 2 ] || [ "$out" != "$want" ]; then
    echo "for: $1"; echo "exited $status with: $out"; echo "expected 2 with: $want"; failed=1
  fi
}
check '[store]\nhost = 5\n' "2: key 'store.host': expected a string, found 5"
check '# fills\n[sdk]\nad_fill = "x"\n' "3: key 'sdk.ad_fill': expected a number from 0 to 1, found \"x\""
check '[sdk]\nvideo_latency = -1\n' "2: key 'sdk.video_latency': expected a number of at least 0, found -1"
check '[sdk]\nad_latency = 1.0\nad_fill = nan\n' "3: key 'sdk.ad_fill': expected a number from 0 to 1, found nan"
check 'broken = \n' "1: key 'broken': Error while parsing key-value pair: expected value, saw '\\n'"
[ "$failed" -eq 0 ] || exit 1
echo "1 passed, 0 failed"
