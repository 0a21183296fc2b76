#!/usr/bin/env bash
# Builds the web page (installing what is missing) and serves it on loopback.
# Usage: scripts/web.sh [PORT]   (default 8000; the page is http://127.0.0.1:PORT/)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh run
scripts/deps.sh web
# The page's icons are the program's, drawn by the native icon tool (it needs libpng, which
# the page's build has not): the release build draws them, and the page takes them from it.
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target torusplot_icon
cmake --preset web -DTORUSPLOT_NATIVE_ICONS="$PWD/build-release/packaging/icons" >/dev/null
cmake --build --preset web -j"$(nproc)"
port=${1:-8000}
echo "The page: http://127.0.0.1:$port/  (Ctrl+C ends the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/web
