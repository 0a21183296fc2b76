#!/usr/bin/env bash
# Builds the engine, the renderer and their tests with AddressSanitizer and UBSan in
# build-san and runs them; the first report ends the run with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-san
# float-divide-by-zero: the arithmetic must raise its own error before dividing by zero.
sanitize="-fsanitize=address,undefined,float-divide-by-zero,float-cast-overflow -fno-sanitize-recover=all"

# -O1 -g without NDEBUG: the engine's asserts stay on, reports name their lines.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_CXX_FLAGS="$sanitize -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
  -DTORUSPLOT_BUILD_UI=OFF -DTORUSPLOT_BUILD_BENCH=OFF -DTORUSPLOT_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
