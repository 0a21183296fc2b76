#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# Usage: scripts/deps.sh run|test|bench|web   (bench: the test set and the tools the benchmarks
# compare against, which neither the build nor the tests need; web: what the web page's build
# and its local server need)
set -euo pipefail

packages=(g++ cmake make qt6-base-dev libpng-dev libgif-dev nlohmann-json3-dev)
set_name=${1:-run}
case "$set_name" in
  run | test | bench) ;;
  web) packages=(cmake make emscripten nodejs python3) ;;
  *) echo "usage: scripts/deps.sh run|test|bench|web" >&2; exit 2 ;;
esac
if [ "$set_name" = test ] || [ "$set_name" = bench ]; then
  packages+=(libgtest-dev libgmock-dev libmpfr-dev libbenchmark-dev xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core locales clang libclang-rt-14-dev clang-format desktop-file-utils dpkg-dev file groff-base librsvg2-bin hyperfine time)
  # PDF readers that check the PDF pages: qpdf for the structure, pdftoppm to render them.
  packages+=(qpdf poppler-utils)
  # The ARM64 lane (cross compiler, qemu, arm64 libraries through multiarch) and the web page
  # (emscripten, node, headless Chromium driven by Selenium).
  packages+=(g++-aarch64-linux-gnu qemu-user libpng-dev:arm64 libgif-dev:arm64 emscripten nodejs chromium
             chromium-driver python3-selenium)
  # The page's saved sheets and turntables decoded beside the renderer's (tests/web/savefiles_test.py).
  packages+=(python3-pil)
fi
if [ "$set_name" = bench ]; then
  packages+=(gnuplot-nox) # bench/many_bench.sh: its turntable GIF beside ours
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [[ " ${missing[*]}" == *:arm64* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
