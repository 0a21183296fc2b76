#!/usr/bin/env bash
# Under a real X server (Xvfb): starts the program, finds both windows by their
# exact captions and places, then ends it with a click on Exit, which must end
# the process with status 0.
# Usage: x11_smoke.sh path/to/torusplot
set -euo pipefail
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh test installs it)"; exit 77; }
done
if [ "${1:-}" != --inside-xvfb ]; then
  # A display number of our own: runs of xvfb-run -a that start at the same moment
  # can pick the same one.
  exec xvfb-run -a -n $((100 + $$ % 400)) -s "-screen 0 1024x768x24" "$0" --inside-xvfb "$@"
fi
program=$2

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# The window whose name is exactly $1, once it is mapped.
find_window() {
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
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
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
status=0
wait "$pid" || status=$?
trap - EXIT
expect "exit status" "$status" 0
echo "both windows found; Exit ended the program with status 0"
