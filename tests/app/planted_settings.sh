#!/usr/bin/env bash
# The game reads settings.toml beside its real executable only: started through PATH or through a
# symbolic link from a folder holding a planted (here malformed) settings.toml, it runs as built.
set -u
game=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/bin"
printf 'broken = \n' >"$dir/settings.toml"
cp "$dir/settings.toml" "$dir/bin/settings.toml"
ln -s "$game" "$dir/bin/carsoccer"
cd "$dir"
for how in path symlink; do
  if [ "$how" = path ]; then
    out=$(PATH="$(dirname "$game"):$PATH" carsoccer --headless --data-dir "$dir/data" --script - <<<"boot" 2>&1)
  else
    out=$("$dir/bin/carsoccer" --headless --data-dir "$dir/data" --script - <<<"boot" 2>&1)
  fi
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "started through $how: exited $status"; echo "$out"; exit 1
  fi
done
echo "1 passed, 0 failed"
