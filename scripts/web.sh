#!/usr/bin/env bash
# Builds the web page (installing what is missing) and serves it on loopback.
# Usage: scripts/web.sh [PORT]   (default 8000; the page is http://127.0.0.1:PORT/)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh web
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
port=${1:-8000}
echo "The page: http://127.0.0.1:$port/  (Ctrl+C ends the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/web
