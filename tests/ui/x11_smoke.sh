#!/usr/bin/env bash
# Under a real X server (Xvfb): starts the program, finds both windows by their
# exact captions and places, draws with Return in a field, drags in the view and
# checks that every screenshot taken during the drag holds a whole torus, checks
# that the screen shows the canvas after an error is reported, opens the view's menu with the
# Menu key, then ends it with a click on Exit, which must end the process with
# status 0. Then once more at QT_SCALE_FACTOR=2: the windows twice as large, the
# canvas shown in 2 x 2 blocks, the program's icon on the view, and Exit.
# Usage: x11_smoke.sh path/to/torusplot [path/to/torusplot-render]
set -euo pipefail
command -v xdotool >/dev/null || { echo "SKIP: xdotool is missing (scripts/deps.sh test installs it)"; exit 77; }
program=$1
renderer=${2:-}
# The picture checks need ImageMagick; without it they are left out, the rest runs.
pictures=yes
for tool in import convert compare; do command -v "$tool" >/dev/null || pictures=""; done
[ -n "$pictures" ] || echo "NOTE: ImageMagick is missing: the screen is not compared with the canvas"
. "$(dirname "$0")/../../scripts/xserver.sh"
# Room for the view at twice the size: 1200 x 1000 screen pixels from (400, 310).
xserver_screen=1664x1344x24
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

shots=$(mktemp -d "${TMPDIR:-/tmp}/x11_smoke.XXXXXX")
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$shots"; stop_xserver' EXIT

# What the view's client area shows of the canvas: client (1, 1) to (599, 499),
# canvas columns 0..598 and rows 0..498, all times the scale factor. The view's
# client area is its window: no window manager frames it.
scale=1
view_on_screen() { # file
  import -window "$view" "$shots/screen.ppm"
  convert "$shots/screen.ppm" -crop $((599 * scale))x$((499 * scale))+$scale+$scale +repage "$1"
}

# Waits until the view shows a picture that has stopped changing.
settle() {
  local deadline=$((SECONDS + 30)) before="" now
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.3
    view_on_screen "$shots/settle.png"
    now=$(md5sum <"$shots/settle.png")
    [ "$now" = "$before" ] && return 0
    before=$now
  done
}

# Return in EditX1 (189, 33, 39 x 21) runs Start: the screen shows the renderer's
# picture of the default fields, pixel for pixel.
xdotool mousemove --window "$panel" 208 43 click 1 key Return
if [ -n "$pictures" ]; then
  settle
  view_on_screen "$shots/drawn.png"
  if [ -n "$renderer" ]; then
    "$renderer" -o "$shots/rendered.png"
    convert "$shots/rendered.png" -crop 599x499+0+0 +repage "$shots/expected.png"
    differing=$(compare -metric AE "$shots/drawn.png" "$shots/expected.png" null: 2>&1 || true)
    expect "pixels differing from the renderer's picture after Return in a field" "$differing" 0
  else
    expect "the view after Return in a field is white" "$(convert "$shots/drawn.png" -format '%[fx:mean==1]' info:)" 0
  fi
fi

# A drag with the left button turns the model, and every step is drawn whole: each
# screenshot taken while the button is held shows a complete torus. The pictures of
# the angles passed differ, so a screenshot is held to the pixel counts of complete
# pictures (the one before the drag and the one after it) within 4% (the angles in
# between stay within 1.5% of them): a picture still growing has no green at all
# while its red curves grow, and lacks about 1% of the green for each of the last
# curves of constant psi not yet drawn.
ink() { # file colour: how many pixels of the canvas area have that colour
  convert "$1" -format %c histogram:info:- | awk -v c="$2" 'index(toupper($0), c) { n += $1 } END { print n + 0 }'
}
if [ -n "$pictures" ]; then
  red_before=$(ink "$shots/drawn.png" '#C80000')
  green_before=$(ink "$shots/drawn.png" '#00B400')
  xdotool mousemove --window "$view" 300 250 mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    # Moves of 12 pixels across and 3 down: 7.2 degrees of turn and 1.8 of tilt each.
    xdotool mousemove --window "$view" $((300 + 12 * step)) $((250 + 3 * step))
    sleep 0.05
    view_on_screen "$shots/drag$step.png"
  done
  xdotool mouseup 1
  settle
  view_on_screen "$shots/dragged.png"
  red_after=$(ink "$shots/dragged.png" '#C80000')
  green_after=$(ink "$shots/dragged.png" '#00B400')
  # The dragged picture is another view: the drag did turn the model.
  [ "$red_after $green_after" != "$red_before $green_before" ] || { echo "the drag left the picture as it was" >&2; exit 1; }
  within() { # count low high
    awk -v n="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(n >= 0.96 * lo && n <= 1.04 * hi) }'
  }
  range() { if [ "$1" -le "$2" ]; then echo "$1 $2"; else echo "$2 $1"; fi; }
  for step in 1 2 3 4 5 6 7 8; do
    red=$(ink "$shots/drag$step.png" '#C80000')
    green=$(ink "$shots/drag$step.png" '#00B400')
    # shellcheck disable=SC2046
    if ! within "$red" $(range "$red_before" "$red_after") || ! within "$green" $(range "$green_before" "$green_after"); then
      echo "screenshot $step of the drag is no whole torus: $red red and $green green pixels;" \
        "whole pictures have $red_before..$red_after and $green_before..$green_after" >&2
      exit 1
    fi
  done
fi

# X2 = X1: Start fills the canvas white, then the window map divides by zero. Once
# the report is closed, the whole view shows the white canvas, not the torus.
xdotool mousemove --window "$panel" 260 43 click 1 key ctrl+a type -- -5
xdotool key Return
box=$(find_window torusplot)
xdotool key Return # the box has the focus: OK
deadline=$((SECONDS + 30))
while xdotool search --onlyvisible --name '^torusplot$' >/dev/null 2>&1; do
  if [ "$SECONDS" -ge "$deadline" ]; then echo "the error box $box stays open" >&2; exit 1; fi
  sleep 0.1
done
if [ -n "$pictures" ]; then
  settle
  view_on_screen "$shots/after_error.png"
  expect "the view shows the white canvas after the error report" \
    "$(convert "$shots/after_error.png" -format '%[fx:mean==1]' info:)" 1
fi

# The Menu key in the view opens its menu; Escape closes it.
windows=$(xdotool search --onlyvisible --classname torusplot | wc -l)
xdotool mousemove --window "$view" 300 250 click 1 key Menu
deadline=$((SECONDS + 30))
until [ "$(xdotool search --onlyvisible --classname torusplot | wc -l)" -gt "$windows" ]; do
  if [ "$SECONDS" -ge "$deadline" ]; then echo "the Menu key opened no menu" >&2; exit 1; fi
  sleep 0.1
done
xdotool key Escape

# The middle of Exit_Button (371, 91, 39 x 20).
xdotool mousemove --window "$panel" 390 101 click 1
deadline=$((SECONDS + 30))
while kill -0 "$pid" 2>/dev/null; do
  if [ "$SECONDS" -ge "$deadline" ]; then echo "the program still runs 30 s after Exit" >&2; exit 1; fi
  sleep 0.1
done
status=0
wait "$pid" || status=$?
expect "exit status" "$status" 0

# Twice the size: every place and size doubles, in screen pixels.
scale=2
QT_SCALE_FACTOR=2 "$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$shots"; stop_xserver' EXIT
view=$(find_window 'Parametric Surface')
panel=$(find_window 'Control Panel ')
eval "$(xdotool getwindowgeometry --shell "$view")"
expect "view geometry at scale 2" "$X,$Y ${WIDTH}x$HEIGHT" "400,310 1200x1000"
eval "$(xdotool getwindowgeometry --shell "$panel")"
expect "panel geometry at scale 2" "$X,$Y ${WIDTH}x$HEIGHT" "404,16 858x292"
# Both windows carry the program's icon: 256 x 256 pixels.
for window in "$view" "$panel"; do
  expect "the icon of window $window" "$(xprop -id "$window" -f _NET_WM_ICON 32c ' = $0, $1\n' _NET_WM_ICON)" \
    "_NET_WM_ICON(CARDINAL) = 256, 256"
done

# Return in EditX1 draws; each canvas pixel is a 2 x 2 block of the renderer's colour.
xdotool mousemove --window "$panel" $((208 * scale)) $((43 * scale)) click 1 key Return
if [ -n "$pictures" ] && [ -n "$renderer" ]; then
  settle
  view_on_screen "$shots/drawn2.png"
  convert "$shots/rendered.png" -crop 599x499+0+0 +repage -scale 200% "$shots/expected2.png"
  differing=$(compare -metric AE "$shots/drawn2.png" "$shots/expected2.png" null: 2>&1 || true)
  expect "screen pixels differing from the renderer's picture in 2 x 2 blocks" "$differing" 0
fi

xdotool mousemove --window "$panel" $((390 * scale)) $((101 * scale)) click 1
deadline=$((SECONDS + 30))
while kill -0 "$pid" 2>/dev/null; do
  if [ "$SECONDS" -ge "$deadline" ]; then echo "the program at scale 2 still runs 30 s after Exit" >&2; exit 1; fi
  sleep 0.1
done
status=0
wait "$pid" || status=$?
trap 'rm -rf "$shots"; stop_xserver' EXIT
expect "exit status at scale 2" "$status" 0

if [ -n "$pictures" ]; then
  echo "both windows found; Return in a field drew the picture; every screenshot during a drag held a whole torus; the canvas showed after an error; Exit ended the program with status 0; at scale 2 the same in 2 x 2 blocks"
else
  echo "both windows found; Exit ended the program with status 0, at scales 1 and 2 (pictures not checked)"
fi
