#!/usr/bin/env bash
# Builds the engine, the renderer and their tests with AddressSanitizer and UBSan in
# build-san and runs them; the first report ends the run with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-san
# Preset sanitize: -O1 without NDEBUG, so the engine's asserts stay on, and -g1: the line tables
# alone, enough for the reports to name their lines at a quarter less compile time than -g.
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$(nproc)"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$build" --output-on-failure --timeout 300 -j"$(nproc)"
