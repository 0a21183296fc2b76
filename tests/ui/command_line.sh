#!/usr/bin/env bash
# The program's command line without a display: --help and --version answer, a refused
# option or value ends the program with the renderer's words and status 2 before any window
# system is asked, the value options work among Qt's own, and a missing display ends the
# program with one line saying what to do, status 1.
# Usage: command_line.sh path/to/torusplot VERSION
set -uo pipefail
program=$1
version=$2
# The outputs and the program's runtime folder (Qt's fallback is the temporary folder) in
# the test's own folder, removed at the end.
out=$(mktemp -d "${TEST_WORK_DIR:-$PWD}/command_line.XXXXXX")
display_lock=""
trap 'rm -rf "$out"; if [ -n "$display_lock" ]; then rm -f "$display_lock"; fi' EXIT
export XDG_RUNTIME_DIR=$out/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# No window system at all, and a display that nobody serves; none of the caller's Qt
# variables (its platform, its scale). Every run is one that ends by itself: 20 s is ample,
# and a run still going then is reported as such (status 124), never taken for a result.
qt_variables=()
while read -r variable; do qt_variables+=(-u "$variable"); done < <(compgen -e | grep '^QT_' || true)
run() {
  timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY "${qt_variables[@]}" LC_ALL=C.UTF-8 "$@" >"$out/stdout" 2>"$out/stderr"
}
still_running() { # status
  [ "$1" -eq 124 ] && echo " (still running after 20 s)"
}

run "$program" --help
status=$?
[ "$status" -eq 0 ] || fail "--help: status $status$(still_running "$status")"
head -n 1 "$out/stdout" | grep -qx 'usage: torusplot \[options\] \[Qt options\]' || fail "--help: first line $(head -n 1 "$out/stdout")"
for text in -platform '--psi1 TEXT' '--view NAME' 'isometric, dimetric' '--fit' '--x1 -5 --x2 5' 'Ctrl+Shift+C'; do
  grep -qF -- "$text" "$out/stdout" || fail "--help does not mention $text"
done
[ ! -s "$out/stderr" ] || fail "--help wrote to standard error: $(cat "$out/stderr")"

run "$program" --version
[ "$(cat "$out/stdout")" = "torusplot $version" ] || fail "--version printed '$(cat "$out/stdout")'"

timeout 20 env -u DISPLAY "${qt_variables[@]}" "$program" --help >/dev/full 2>/dev/null
status=$?
[ "$status" -eq 3 ] || fail "--help into a full device: status $status$(still_running "$status"), expected 3"

# Refused before any window system is asked: no display is needed, and none is complained of.
usage='usage: torusplot [options] [Qt options]  (--help for the options)'
while IFS='|' read -r arguments message lines; do
  # shellcheck disable=SC2086 # the arguments are words
  run "$program" $arguments
  status=$?
  [ "$status" -eq 2 ] || fail "$arguments: status $status$(still_running "$status"), expected 2"
  [ "$(head -n 1 "$out/stderr")" = "torusplot: $message" ] || fail "$arguments: $(cat "$out/stderr")"
  [ "$(wc -l <"$out/stderr")" -eq "$lines" ] || fail "$arguments: expected $lines lines: $(cat "$out/stderr")"
  [ "$lines" -eq 1 ] || [ "$(sed -n 2p "$out/stderr")" = "$usage" ] || fail "$arguments: no usage line"
  [ ! -s "$out/stdout" ] || fail "$arguments wrote to standard output"
done <<'EOF'
--bogus|unknown option "--bogus"|2
-platform offscreen --bogus --help|unknown option "--bogus"|2
-platfrom offscreen|unknown option "-platfrom"|2
--x1|option --x1 needs a value|2
--view iso|unknown view "iso" (isometric, dimetric, cavalier, cabinet, planometric, front, top, side)|2
--x1=abc|--x1: "abc" is not a number|1
--x1 -5 --y2 1e39|--y2: "1e39": Floating point overflow|1
--outline --hidden dotted|--hidden: "dotted" is not show, dashed or hide|2
EOF

# Accepted among Qt's options: the program reads its values, leaves -platform and -style to
# Qt and goes on to open a display, which ends it with status 1 and the display's line alone
# (a refused option or value would be status 2, before any display).
run "$program" -platform xcb --view=isometric -style fusion --x1 -6 --psi2=3.14 --outline --hidden Dashed
status=$?
[ "$status" -eq 1 ] || fail "value options among Qt's: status $status$(still_running "$status"), expected 1: $(cat "$out/stderr")"
if [ "$(wc -l <"$out/stderr")" -ne 1 ] || ! grep -q '^torusplot: cannot open a display: ' "$out/stderr"; then
  fail "value options among Qt's: $(cat "$out/stderr")"
fi

# A display nobody serves, held so for the test: its X lock file is this test's (a server
# refuses a display whose lock names a live process), and no server listens on its socket.
free_display=""
for ((n = 500 + $$ % 400; n < 1400; n++)); do
  (set -C && printf '%10d\n' $$ >"/tmp/.X$n-lock") 2>/dev/null || continue
  display_lock=/tmp/.X$n-lock
  if [ ! -e "/tmp/.X11-unix/X$n" ] && ! grep -qE " @?/tmp/\.X11-unix/X$n\$" /proc/net/unix 2>/dev/null; then
    free_display=:$n
    break
  fi
  rm -f "$display_lock"
  display_lock=""
done
[ -n "$free_display" ] || { echo "FAIL: no free display between :500 and :1399" >&2; exit 1; }

for display in "" "$free_display"; do
  if [ -n "$display" ]; then run env DISPLAY="$display" "$program"; else run "$program"; fi
  status=$?
  [ "$status" -eq 1 ] || fail "display '$display': status $status$(still_running "$status"), expected 1"
  [ "$(wc -l <"$out/stderr")" -eq 1 ] || fail "display '$display': expected one line, got: $(cat "$out/stderr")"
  grep -q '^torusplot: cannot open a display: .*; run it on a desktop, under Xvfb (xvfb-run -a torusplot), or use torusplot-render for pictures without a display$' "$out/stderr" ||
    fail "display '$display': $(cat "$out/stderr")"
done

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "--help, --version, refused and accepted options and a missing display behave"
