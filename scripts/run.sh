#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh run
# A folder of its own (preset release): running the program never reconfigures or rebuilds
# the tests' build folder, nor the other way round.
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target torusplot
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. On a machine without one, run the program under Xvfb:" >&2
  echo "  sudo apt-get install -y xvfb && xvfb-run -a build-release/ui/torusplot" >&2
  exit 1
fi
exec build-release/ui/torusplot
