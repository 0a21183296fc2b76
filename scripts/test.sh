#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTORUSPLOT_BUILD_TESTS=ON -DTORUSPLOT_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

# Further suites (sanitizer build, fuzzing) live in scripts of their own.
for extra in scripts/test-sanitize.sh scripts/test-fuzz.sh; do
  if [ -x "$extra" ]; then "$extra"; fi
done
