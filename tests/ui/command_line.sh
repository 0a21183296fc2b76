#!/usr/bin/env bash
# The program's command line without a display: --help and --version answer, and a
# missing display ends the program with one line saying what to do, status 1.
# Usage: command_line.sh path/to/torusplot VERSION
set -uo pipefail
program=$1
version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# No window system at all, and a display that nobody serves.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$out/stdout" 2>"$out/stderr"; }

run "$program" --help
status=$?
[ "$status" -eq 0 ] || fail "--help: status $status"
head -n 1 "$out/stdout" | grep -qx 'usage: torusplot \[Qt options\]' || fail "--help: first line $(head -n 1 "$out/stdout")"
grep -q -- '-platform' "$out/stdout" || fail "--help does not mention Qt's options"
[ ! -s "$out/stderr" ] || fail "--help wrote to standard error: $(cat "$out/stderr")"

run "$program" --version
[ "$(cat "$out/stdout")" = "torusplot $version" ] || fail "--version printed '$(cat "$out/stdout")'"

env -u DISPLAY "$program" --help >/dev/full 2>/dev/null
status=$?
[ "$status" -eq 3 ] || fail "--help into a full device: status $status, expected 3"

for display in "" ":$((500 + $$ % 400))"; do
  if [ -n "$display" ]; then run env DISPLAY="$display" "$program"; else run "$program"; fi
  status=$?
  [ "$status" -eq 1 ] || fail "display '$display': status $status, expected 1"
  [ "$(wc -l <"$out/stderr")" -eq 1 ] || fail "display '$display': expected one line, got: $(cat "$out/stderr")"
  grep -q '^torusplot: cannot open a display: .*; run it on a desktop, under Xvfb (xvfb-run -a torusplot), or use torusplot-render for pictures without a display$' "$out/stderr" ||
    fail "display '$display': $(cat "$out/stderr")"
done

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "--help, --version and a missing display behave"
