#!/usr/bin/env bash
# From process start to both windows shown, under a private Xvfb: the time from
# just before the program is launched until the X server reports both windows
# mapped (the control panel is shown last), polled with xdotool (one poll costs
# a few milliseconds, the resolution of the figure). Prints each run and the median.
# Usage: startup.sh path/to/torusplot [runs, default 20]
set -euo pipefail
for tool in xdotool Xvfb; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh test installs it)" >&2; exit 1; }
done
program=$1
runs=${2:-20}
. "$(dirname "$0")/../../scripts/xserver.sh"
start_xserver

shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$program" &
  pid=$!
  until shown 'Control Panel ' && shown 'Parametric Surface'; do sleep 0.01; done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  times+=($(((end - start) / 1000000)))
  sleep 0.2
done
echo "start to both windows shown, ms: ${times[*]}"
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print "median: " (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) " ms" }'
