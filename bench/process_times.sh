#!/usr/bin/env bash
# Whole-process figures of one or more builds of the game, runs interleaved so that a busy
# machine slows every build alike: wall time and peak RSS of a start to the first menu frame and
# of a whole headless versus match. Prints min, median and max of each.
#   bench/process_times.sh [-n RUNS] [-c CPU] [-k] GAME [GAME...]
# Every run starts on a fresh data folder, as a first start does; with -k each build keeps its
# folder between runs (a first, unmeasured run fills it), as a player's later starts do.
set -euo pipefail
runs=15 cpu="" keep=0
while getopts "n:c:k" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    c) cpu=$OPTARG ;;
    k) keep=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-n RUNS] [-c CPU] GAME [GAME...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
pin=()
[ -n "$cpu" ] && pin=(taskset -c "$cpu")

if [ "$keep" = 1 ]; then
  for i in $(seq 1 $#); do
    game=${!i}
    for s in menu_frame versus_match; do
      "$game" --headless --data-dir "$dir/data.$i" --script "$here/scripts/$s.script" >/dev/null
    done
  done
fi
for ((r = 0; r < runs; r++)); do
  for i in $(seq 1 $#); do
    game=${!i}
    for s in menu_frame versus_match; do
      [ "$keep" = 1 ] || rm -rf "$dir/data.$i"
      t0=$EPOCHREALTIME
      /usr/bin/time -f "%M" -o "$dir/t" "${pin[@]}" "$game" --headless --data-dir "$dir/data.$i" \
        --script "$here/scripts/$s.script" >/dev/null
      t1=$EPOCHREALTIME
      read -r kb <"$dir/t"
      awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f\n", (b - a) * 1000}' >>"$dir/$i.$s.ms"
      echo "$kb" >>"$dir/$i.$s.kb"
    done
  done
done

stats() { sort -g "$1" | awk '{v[NR] = $1} END {printf "%s / %s / %s", v[1], v[int((NR + 1) / 2)], v[NR]}'; }
for i in $(seq 1 $#); do
  echo "${!i}"
  for s in menu_frame versus_match; do
    printf "  %-13s wall ms (min/median/max) %s   peak RSS KB %s\n" "$s" \
      "$(stats "$dir/$i.$s.ms")" "$(stats "$dir/$i.$s.kb")"
  done
done
