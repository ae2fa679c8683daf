#!/usr/bin/env bash
# A match recorded by a console script and played back with --replay --headless ends in the
# state the script printed; a damaged copy is refused with its reason and exit status 2.
set -u
game=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
# `--replay FILE --headless` exits 0 and prints the replay state the recording script printed.
replays_to_recorded() {
  local what=$1 file=$2 replayed status
  [ -n "$recorded" ] || { echo "$what: the script printed no replay state"; exit 1; }
  replayed=$("$game" --replay "$file" --headless 2>/dev/null)
  status=$?
  [ "$status" -eq 0 ] || { echo "$what: --replay exited $status"; exit 1; }
  [ "$replayed" = "$recorded" ] ||
    { echo "$what: recorded: $recorded"; echo "replayed: $replayed"; exit 1; }
}
recorded=$("$game" --headless --data-dir "$dir/data" --seed 4 --script - 2>/dev/null <<'SCRIPT' | grep -o 'replay: frame.*'
prefs set-int TC_Consent 1
prefs set-int SelectedLevel 1
boot 3
autopilot on
wait 6
key Escape
frames 20
tap "RESUME"
focus lost
frames 2
focus gained
wait 41
replay state
replay save match.replay
SCRIPT
)
replays_to_recorded "a level" match.replay

# From the menu, where the coin bank slows the game behind the complete dialog, to past the
# outcome.
recorded=$("$game" --headless --data-dir "$dir/data2" --seed 1 --script - 2>/dev/null <<'SCRIPT' | grep -o 'replay: frame.*'
prefs set-int TC_Consent 1
boot
wait 2.05
type Canvas/MainMenu/TeamName "Replayers"
tap "PLAY"
tap "SELECT"
tap "CAREER"
tap "LEVELS"
tap "2"
tap "CLUB ROOM"
frames 1
autopilot on
wait 52
replay state
replay save menu.replay
SCRIPT
)
replays_to_recorded "from the menu" menu.replay

# An interstitial over the match holds the game while it shows; the ad manager that shows it is
# the menu's, outside the recording, and Escape closes it.
recorded=$("$game" --headless --data-dir "$dir/data3" --seed 5 --script - 2>/dev/null <<'SCRIPT' | grep -o 'replay: frame.*'
net on
boot
wait 2.05
tap "ACCEPT"
type Canvas/MainMenu/TeamName "Owls"
tap "PLAY"
tap "SELECT"
tap "CAREER"
tap "LEVELS"
tap "2"
tap "CLUB ROOM"
frames 2
autopilot on
wait 8
key Escape
frames 1
tap "RESUME"
wait 10.4
expect Canvas/PausePanel inactive
key Escape
wait 10
replay state
replay save ad.replay
SCRIPT
)
replays_to_recorded "under an ad" ad.replay

head -c 100 match.replay >cut.replay
out=$("$game" --replay cut.replay --headless 2>&1)
status=$?
want="carsoccer: cannot replay cut.replay: damaged: the file is cut short"
[ "$status" -eq 2 ] && [ "$out" = "$want" ] || { echo "cut file: status $status, said: $out"; exit 1; }
echo "1 passed, 0 failed"
