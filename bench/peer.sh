#!/usr/bin/env bash
# The game's whole-process headless match against a kart-racing peer's headless AI race
# (SuperTuxKart: 6 computer karts, 60 s of race, no graphics), runs interleaved so that a busy
# machine slows both alike. Prints simulated seconds per wall second of each, min / median /
# max, and the game's median over the peer's.
#   bench/peer.sh [--install] [-n RUNS] [-d DATA_DIR] GAME
# --install puts the peer on with apt-get (Debian's supertuxkart) when it is missing; without
# it a missing peer is an error. The game's data folder (default: a folder beside GAME) is kept
# between runs, as a player's is; the first, unmeasured run fills it.
set -euo pipefail
runs=9 install=0 data=""
while [ $# -gt 0 ]; do
  case $1 in
    --install) install=1; shift ;;
    -n) runs=$2; shift 2 ;;
    -d) data=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || { echo "usage: $0 [--install] [-n RUNS] [-d DATA_DIR] GAME" >&2; exit 2; }
game=$1
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$game" ] || { echo "$game: not an executable" >&2; exit 2; }

peer=$(command -v supertuxkart || true)
if [ -z "$peer" ] && [ -x /usr/games/supertuxkart ]; then peer=/usr/games/supertuxkart; fi
if [ -z "$peer" ]; then
  if [ "$install" != 1 ]; then
    echo "supertuxkart is not installed; run with --install to install it from Debian" >&2
    exit 2
  fi
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends supertuxkart >&2
  peer=$(command -v supertuxkart || echo /usr/games/supertuxkart)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$data" ] || data="$(dirname "$game")/peer-bench-data"
mkdir -p "$data"
# The peer keeps its configuration under HOME; give it one of its own.
mkdir -p "$work/home"

# A 47-s match with the autopilot, to its end (the script waits 50 s of game time).
game_seconds=50
peer_seconds=60
run_game() {
  "$game" --headless --data-dir "$data" --script "$here/scripts/versus_match.script" >/dev/null
}
run_peer() {
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local" \
    "$peer" --no-graphics --race-now --numkarts=6 --track=lighthouse --difficulty=2 \
    --profile-time=$peer_seconds >/dev/null 2>&1
}
timed() {
  local t0=$EPOCHREALTIME
  "$@"
  local t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f\n", b - a}'
}

run_game  # fills the data folder (baked navigation tiles, the saved keys)
for ((r = 0; r < runs; r++)); do
  w=$(timed run_game)
  awk -v s=$game_seconds -v w="$w" 'BEGIN {printf "%.1f\n", s / w}' >>"$work/game"
  w=$(timed run_peer)
  awk -v s=$peer_seconds -v w="$w" 'BEGIN {printf "%.1f\n", s / w}' >>"$work/peer"
done

stats() { sort -g "$1" | awk '{v[NR] = $1} END {printf "%s / %s / %s", v[1], v[int((NR + 1) / 2)], v[NR]}'; }
median() { sort -g "$1" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "simulated s per wall s, min / median / max of $runs interleaved runs"
echo "  carsoccer    (${game_seconds}-s match, whole process)  $(stats "$work/game") x"
echo "  supertuxkart (${peer_seconds}-s race, 6 karts, whole process) $(stats "$work/peer") x"
awk -v a="$(median "$work/game")" -v b="$(median "$work/peer")" \
  'BEGIN {printf "  carsoccer / supertuxkart (medians): %.1f\n", a / b}'
