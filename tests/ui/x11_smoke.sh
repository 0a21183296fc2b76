#!/usr/bin/env bash
# Under a real X server (Xvfb): starts the program, finds both windows by their
# exact captions and places, then ends it with a click on Exit, which must end
# the process with status 0.
# Usage: x11_smoke.sh path/to/torusplot
set -euo pipefail
command -v xdotool >/dev/null || { echo "SKIP: xdotool is missing (scripts/deps.sh test installs it)"; exit 77; }
program=$1
. "$(dirname "$0")/xserver.sh"
start_xserver

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; stop_xserver' EXIT

# The window whose name is exactly $1, once it is mapped. Deadlines count
# seconds, not polls, so a busy machine gets the same time.
find_window() {
  local deadline=$((SECONDS + 30)) id
  while [ "$SECONDS" -lt "$deadline" ]; do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the program ended before a window named '$1' appeared" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "no window named '$1'" >&2
  return 1
}

expect() { # what, actual, expected
  if [ "$2" != "$3" ]; then echo "$1: got '$2', expected '$3'" >&2; exit 1; fi
}

view=$(find_window 'Parametric Surface')
panel=$(find_window 'Control Panel ')
expect "view caption" "$(xdotool getwindowname "$view")" "Parametric Surface"
expect "panel caption" "$(xdotool getwindowname "$panel")" "Control Panel "

# No window manager here: the outer corner is the client's.
eval "$(xdotool getwindowgeometry --shell "$view")"
expect "view geometry" "$X,$Y ${WIDTH}x$HEIGHT" "200,155 600x500"
eval "$(xdotool getwindowgeometry --shell "$panel")"
expect "panel geometry" "$X,$Y ${WIDTH}x$HEIGHT" "202,8 429x146"

# The middle of Exit_Button (371, 91, 39 x 20).
xdotool mousemove --window "$panel" 390 101 click 1
deadline=$((SECONDS + 30))
while kill -0 "$pid" 2>/dev/null; do
  if [ "$SECONDS" -ge "$deadline" ]; then echo "the program still runs 30 s after Exit" >&2; exit 1; fi
  sleep 0.1
done
status=0
wait "$pid" || status=$?
trap stop_xserver EXIT
expect "exit status" "$status" 0
echo "both windows found; Exit ended the program with status 0"
