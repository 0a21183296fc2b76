#!/usr/bin/env bash
# Under a real X server (Xvfb): starts the program, finds both windows by their
# exact captions and places, draws with Return in a field, drags in the view and
# checks that every screenshot taken during the drag holds a whole torus, that one
# Back undoes the drag and that a full turn by keys comes back to the picture, checks
# that the screen shows the canvas after an error is reported, opens the view's menu with the
# Menu key, then ends it with a click on Exit, which must end the process with
# status 0. Then once more at QT_SCALE_FACTOR=2: the windows twice as large, the
# canvas shown in 2 x 2 blocks, the program's icon on the view, and Exit.
# Every wait has a deadline, and a deadline that passes fails the test. A drawing has
# ended when the screen shows the renderer's picture of the view, pixel for pixel.
# Usage: x11_smoke.sh path/to/torusplot path/to/torusplot-render
set -euo pipefail
program=$1
renderer=${2:-}

# The test command installs xdotool and ImageMagick (scripts/deps.sh test): missing in CI is
# a failure, elsewhere a skip.
missing() {
  if [ -n "${CI:-}" ]; then echo "FAIL: $1 is missing (scripts/deps.sh test installs it)" >&2; exit 1; fi
  echo "SKIP: $1 is missing (scripts/deps.sh test installs it)"
  exit 77
}
command -v xdotool >/dev/null || missing xdotool
command -v xprop >/dev/null || missing "xprop (x11-utils)"
for tool in import convert compare; do command -v "$tool" >/dev/null || missing "ImageMagick's $tool"; done
if [ -z "$renderer" ] || [ ! -x "$renderer" ]; then
  # Built beside the program by the default build: without it no drawing's end can be told.
  if [ -n "${CI:-}" ]; then echo "FAIL: the renderer torusplot-render is missing" >&2; exit 1; fi
  echo "SKIP: the renderer torusplot-render is missing"
  exit 77
fi

# The program sees only what this test means it to: no Qt variable of the caller (its
# platform, scale factors, style), the C locale and the tests' own fonts.
while read -r variable; do unset "$variable"; done < <(compgen -e | grep '^QT_' || true)
export LC_ALL=C.UTF-8
unset LANGUAGE FONTCONFIG_PATH
export FONTCONFIG_FILE
FONTCONFIG_FILE=$(cd "$(dirname "$0")" && pwd)/fonts.conf

. "$(dirname "$0")/../../scripts/xserver.sh"
# Room for the view at twice the size: 1200 x 1000 screen pixels from (400, 310).
# shellcheck disable=SC2034 # read by start_xserver
xserver_screen=1664x1344x24
start_xserver

# The screenshots and the program's runtime folder (Qt's fallback is the temporary folder)
# in the test's own folder, removed at the end.
shots=$(mktemp -d "${TEST_WORK_DIR:-$PWD}/x11_smoke.XXXXXX")
export XDG_RUNTIME_DIR=$shots/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
pid=""
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$shots"; stop_xserver' EXIT

expect() { # what, actual, expected
  if [ "$2" != "$3" ]; then echo "$1: got '$2', expected '$3'" >&2; exit 1; fi
}

# Runs a command every 0.2 s until it succeeds; fails the test with the message when the
# deadline passes. Deadlines count seconds, not polls, so a busy machine gets the same time.
wait_until() { # message command...
  local message=$1 deadline=$((SECONDS + 30))
  shift
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then echo "$message (after 30 s)" >&2; exit 1; fi
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then echo "$message: the program has ended" >&2; exit 1; fi
    sleep 0.2
  done
}

# The window whose name is exactly $1, once it is mapped.
window_named() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
window_id=""
window_found() { # name
  window_id=$(window_named "$1")
  [ -n "$window_id" ]
}
find_window() { # name: prints its id
  wait_until "no window named '$1'" window_found "$1"
  echo "$window_id"
}
has_focus() { # window
  [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ]
}
gone() { # name
  [ -z "$(window_named "$1")" ]
}

# A click in a window, which the program answers by taking the keyboard focus there: keys
# typed before that would go to the window that had it.
click_in() { # window x y
  xdotool mousemove --window "$1" "$2" "$3" click 1
  wait_until "window $1 never took the keyboard focus after a click" has_focus "$1"
}

# The program's windows, menus included.
windows() { xdotool search --onlyvisible --classname torusplot 2>/dev/null | wc -l; }

start_program() { # environment assignments for the program
  env QT_QPA_PLATFORM=xcb "$@" "$program" &
  pid=$!
  view=$(find_window 'Parametric Surface')
  panel=$(find_window 'Control Panel ')
}

# Exit in the panel: the middle of Exit_Button (371, 91, 39 x 20) ends the program with status 0.
click_exit() { # what
  xdotool mousemove --window "$panel" $((390 * scale)) $((101 * scale)) click 1
  wait_until "$1: the program still runs after Exit" program_ended
  local status=0
  wait "$pid" || status=$?
  pid=""
  expect "$1: exit status" "$status" 0
}
program_ended() { ! kill -0 "$pid" 2>/dev/null; }

# What the view's client area shows of the canvas: client (1, 1) to (599, 499),
# canvas columns 0..598 and rows 0..498, all times the scale factor. The view's
# client area is its window: no window manager frames it. PPM: pixels and nothing else.
scale=1
view_on_screen() { # file.ppm
  import -window "$view" -depth 8 "$shots/screen.ppm"
  convert "$shots/screen.ppm" -crop $((599 * scale))x$((499 * scale))+$scale+$scale +repage -depth 8 "$1"
}

# Waits until the view shows the picture, pixel for pixel; fails with the last count of
# differing pixels when the deadline passes.
wait_for_picture() { # expected what
  local deadline=$((SECONDS + 30)) difference
  while :; do
    view_on_screen "$shots/shown.ppm"
    difference=$(compare -metric AE "$shots/shown.ppm" "$1" null: 2>&1 || true)
    [ "$difference" = 0 ] && return 0
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "$2: $difference pixels still differ after 30 s" >&2
      exit 1
    fi
    sleep 0.2
  done
}
shows_white() {
  view_on_screen "$shots/shown.ppm"
  [ "$(convert "$shots/shown.ppm" -format '%[fx:mean==1]' info:)" = 1 ]
}
# The renderer's picture of the initial fields with the model turned and tilted by the
# degrees given (a turntable's second frame: the turn of a key or a drag from the initial
# view), as the view's client area shows it at scale 1.
turned_picture() { # turn tilt file.ppm
  timeout 60 "$renderer" --frames 2 --turn "$1" --tilt "$2" -o "$shots/frame-%d.ppm"
  convert "$shots/frame-1.ppm" -crop 599x499+0+0 +repage -depth 8 "$3"
}

start_program
expect "view caption" "$(xdotool getwindowname "$view")" "Parametric Surface"
expect "panel caption" "$(xdotool getwindowname "$panel")" "Control Panel "
eval "$(xdotool getwindowgeometry --shell "$view")"
expect "view geometry" "$X,$Y ${WIDTH}x$HEIGHT" "200,155 600x500"
eval "$(xdotool getwindowgeometry --shell "$panel")"
expect "panel geometry" "$X,$Y ${WIDTH}x$HEIGHT" "202,8 429x146"

# Return in EditX1 (189, 33, 39 x 21) runs Start: the screen comes to show the renderer's
# picture of the default fields, pixel for pixel.
click_in "$panel" 208 43
xdotool key Return
timeout 60 "$renderer" -o "$shots/rendered.png"
convert "$shots/rendered.png" -crop 599x499+0+0 +repage -depth 8 "$shots/drawn.ppm"
wait_for_picture "$shots/drawn.ppm" "the view after Return in a field against the renderer's picture"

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
red_before=$(ink "$shots/drawn.ppm" '#C80000')
green_before=$(ink "$shots/drawn.ppm" '#00B400')
xdotool mousemove --window "$view" 300 250 mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  # Moves of 12 pixels across and 3 down: 7.2 degrees of turn and 1.8 of tilt each.
  xdotool mousemove --window "$view" $((300 + 12 * step)) $((250 + 3 * step))
  sleep 0.05
  view_on_screen "$shots/drag$step.ppm"
done
xdotool mouseup 1
# The whole drag, 96 pixels across and 24 down: 57.6 degrees of turn and 14.4 of tilt.
turned_picture 57.6 14.4 "$shots/dragged.ppm"
wait_for_picture "$shots/dragged.ppm" "the view after the drag against the renderer's turned picture"
red_after=$(ink "$shots/dragged.ppm" '#C80000')
green_after=$(ink "$shots/dragged.ppm" '#00B400')
# The dragged picture is another view: the drag did turn the model.
[ "$red_after $green_after" != "$red_before $green_before" ] || { echo "the drag left the picture as it was" >&2; exit 1; }
within() { # count low high
  awk -v n="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(n >= 0.96 * lo && n <= 1.04 * hi) }'
}
range() { if [ "$1" -le "$2" ]; then echo "$1 $2"; else echo "$2 $1"; fi; }
for step in 1 2 3 4 5 6 7 8; do
  red=$(ink "$shots/drag$step.ppm" '#C80000')
  green=$(ink "$shots/drag$step.ppm" '#00B400')
  # shellcheck disable=SC2046
  if ! within "$red" $(range "$red_before" "$red_after") || ! within "$green" $(range "$green_before" "$green_after"); then
    echo "screenshot $step of the drag is no whole torus: $red red and $green green pixels;" \
      "whole pictures have $red_before..$red_after and $green_before..$green_after" >&2
    exit 1
  fi
done

# The whole drag is one step of the history: one Back shows the picture from before it.
click_in "$view" 300 250
xdotool key alt+Left
wait_for_picture "$shots/drawn.ppm" "the view after one Back undoing the drag"

# A full turn by keys ends on the start texts exactly, so on the same picture: one Right
# shows another view, 23 more come back to the first.
turned_picture 15 0 "$shots/turned.ppm"
if cmp -s "$shots/turned.ppm" "$shots/drawn.ppm"; then echo "a turn by 15 degrees draws the same picture" >&2; exit 1; fi
xdotool key Right
wait_for_picture "$shots/turned.ppm" "the view after Right against the renderer's picture turned by 15 degrees"
xdotool key --delay 20 --repeat 23 Right
wait_for_picture "$shots/drawn.ppm" "the view after a full turn by 24 x Right"

# X2 = X1: Start fills the canvas white, then the window map divides by zero. The report
# takes the keyboard focus; Return is its OK. Once it is closed, the whole view shows the
# white canvas, not the torus.
click_in "$panel" 260 43
xdotool key ctrl+a type -- -5
xdotool key Return
box=$(find_window torusplot)
wait_until "the error box $box never took the keyboard focus" has_focus "$box"
xdotool key Return
wait_until "the error box $box stays open after Return" gone torusplot
wait_until "the view does not show the white canvas after the error report" shows_white

# The Menu key in the view opens its menu; Escape closes it. The menu takes the keyboard
# once it is up: Escape goes again until it has closed.
windows_before=$(windows)
click_in "$view" 300 250
xdotool key Menu
menu_open() { [ "$(windows)" -gt "$windows_before" ]; }
wait_until "the Menu key opened no menu" menu_open
menu_closed() {
  [ "$(windows)" -le "$windows_before" ] && return 0
  xdotool key Escape
  sleep 0.3
  [ "$(windows)" -le "$windows_before" ]
}
wait_until "Escape did not close the menu" menu_closed

click_exit "scale 1"

# Twice the size: every place and size doubles, in screen pixels.
scale=2
start_program QT_SCALE_FACTOR=2
eval "$(xdotool getwindowgeometry --shell "$view")"
expect "view geometry at scale 2" "$X,$Y ${WIDTH}x$HEIGHT" "400,310 1200x1000"
eval "$(xdotool getwindowgeometry --shell "$panel")"
expect "panel geometry at scale 2" "$X,$Y ${WIDTH}x$HEIGHT" "404,16 858x292"
# Both windows carry the program's icon: 256 x 256 pixels.
for window in "$view" "$panel"; do
  expect "the icon of window $window" "$(xprop -id "$window" -f _NET_WM_ICON 32c ' = $0, $1\n' _NET_WM_ICON)" \
    "_NET_WM_ICON(CARDINAL) = 256, 256"
done

# Return in EditX1 draws; each canvas pixel comes to be a 2 x 2 block of the renderer's colour.
click_in "$panel" $((208 * scale)) $((43 * scale))
xdotool key Return
convert "$shots/rendered.png" -crop 599x499+0+0 +repage -scale 200% -depth 8 "$shots/expected2.ppm"
wait_for_picture "$shots/expected2.ppm" "the view at scale 2 against the renderer's picture in 2 x 2 blocks"

click_exit "scale 2"

echo "both windows found; Return in a field drew the picture; every screenshot during a drag held a whole torus; one Back undid the drag; 24 x Right came back to the picture; the canvas showed after an error; Exit ended the program with status 0; at scale 2 the same in 2 x 2 blocks"
