#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTORUSPLOT_BUILD_TESTS=OFF -DTORUSPLOT_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target torusplot
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. On a machine without one, run the program under Xvfb:" >&2
  echo "  sudo apt-get install -y xvfb && xvfb-run -a build/ui/torusplot" >&2
  exit 1
fi
exec build/ui/torusplot
