#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test

# The house format (.clang-format) holds for every C++ file; a difference fails the run.
find engine imagefile picture ui tools tests bench fuzz packaging web \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror
echo "format: every C++ file follows .clang-format"
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
# Every test carries a timeout of its own; --timeout is the backstop for one that does not.
ctest --test-dir build --output-on-failure --timeout 300 -j"$(nproc)"

# The same pictures byte for byte on ARM64 (cross-built, run under qemu) and from the web
# page's WebAssembly engine (under node, and the page itself in headless Chromium).
# Each lane builds what its tests run, and -j is the cores this run may use (nproc follows taskset).
cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j"$(nproc)" --target torusplot-render
ctest --test-dir build-arm64 --output-on-failure --timeout 300 -j"$(nproc)"
# The page's pictures are compared with the renderer just built, named whatever the cache holds.
cmake --preset web -DTORUSPLOT_NATIVE_RENDERER="$PWD/build/tools/torusplot-render" >/dev/null
cmake --build --preset web -j"$(nproc)"
ctest --test-dir build-web --output-on-failure --timeout 300 -j"$(nproc)"

# Further suites (fuzzing, sanitizer build) live in scripts of their own; the
# sanitizer ctest run comes last so that its summary closes the output.
scripts/test-fuzz.sh
scripts/test-sanitize.sh
