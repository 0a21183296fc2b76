#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UBSan) in build-fuzz and runs each
# for a bounded time, starting from the seed corpus in fuzz/corpus. Inputs found during the
# run go to build-fuzz/corpus; a failing input is written to build-fuzz/artifacts and fails
# the script.
#   FUZZ_SECONDS   time per target (default 60)
#   FUZZ_JOBS      parallel fuzzing processes per target (default 1)
#   FUZZ_TARGETS   which targets (default "numbertext drawing")
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-1}
targets=${FUZZ_TARGETS:-numbertext drawing}
build=build-fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target $(printf 'fuzz-%s ' $targets)

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

parallel=()
[ "$jobs" -gt 1 ] && parallel=(-fork="$jobs")

for target in $targets; do
  corpus=$build/corpus/$target
  log=$build/fuzz-$target.log
  mkdir -p "$corpus" "$build/artifacts"
  dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  echo "== fuzz-$target: ${seconds}s"
  # New inputs go to the first directory; the seeds in fuzz/corpus are only read.
  if ! "$build/fuzz/fuzz-$target" "$corpus" "fuzz/corpus/$target" "${dict[@]}" "${parallel[@]}" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" >"$log" 2>&1; then
    cat "$log"
    echo "fuzz-$target failed; the input is in $build/artifacts" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' "$log" || tail -n 5 "$log"
done
