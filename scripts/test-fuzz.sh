#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UBSan) in build-fuzz and runs each
# for a bounded time from the seed corpus in fuzz/corpus, with a fixed seed of its own, so
# that a run does the same inputs in the same order every time (a faster machine just gets
# further along). For that, too, the addresses are not randomised (libFuzzer takes compared
# values, pointers among them, as words to try) and the corpus is not reloaded while it runs.
# Inputs found during the run go to build-fuzz/corpus, emptied first; a failing input is
# written to build-fuzz/artifacts, printed with the command that replays it, and fails the
# script. Inputs that were slow but broke no rule are kept in fuzz/findings.
#   FUZZ_SECONDS   time per target (default: each target's own, below)
#   FUZZ_JOBS      parallel fuzzing processes per target (default 1)
#   FUZZ_TARGETS   which targets (default: all of them, below)
#   FUZZ_SEED      one seed for every target instead of each target's own
set -euo pipefail
cd "$(dirname "$0")/.."

# Each target's seconds, 100 in all, so that with the larger build (the renderer's parsing, a
# second engine in the software type) the lane takes about as long as when it had two targets
# of 60 s. numbertext runs some 40000 inputs a second, options 10000, drawing 40, styled 35
# and exact 25 (their drawings are what takes the time). The seed is the cksum of the
# target's name, the same on every machine.
declare -A own_seconds=([numbertext]=10 [options]=10 [drawing]=30 [styled]=30 [exact]=20)
# An input over its target's limit (30 s unless given here) is a finding.
declare -A own_timeout=([styled]=1)
jobs=${FUZZ_JOBS:-1}
all="numbertext options drawing styled"
[ "$(uname -m)" = x86_64 ] && all+=" exact" # the software type against the x87 unit's
targets=${FUZZ_TARGETS:-$all}
build=build-fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target $(printf 'fuzz-%s ' $targets)

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# setarch -R where the system allows it (a container may refuse personality changes).
fixed=()
setarch "$(uname -m)" -R true 2>/dev/null && fixed=(setarch "$(uname -m)" -R)

parallel=()
[ "$jobs" -gt 1 ] && parallel=(-fork="$jobs")

# The bytes of a file as a shell command that writes them again: printf '%b' '\x54...' >FILE.
recreate() {
  printf "printf '%%b' '%s' >%s" "$(od -An -v -tx1 "$1" | tr -d ' \n' | sed 's/../\\x&/g')" "$(basename "$1")"
}

for target in $targets; do
  seconds=${FUZZ_SECONDS:-${own_seconds[$target]:-60}}
  seed=${FUZZ_SEED:-$(printf %s "$target" | cksum | cut -d' ' -f1)}
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target
  log=$build/fuzz-$target.log
  rm -rf "$corpus" "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  echo "== fuzz-$target: ${seconds}s, -seed=$seed"
  # New inputs go to the first directory; the seeds in fuzz/corpus are only read. An input
  # over its limit is a finding.
  if ! "${fixed[@]}" "$build/fuzz/fuzz-$target" "$corpus" "fuzz/corpus/$target" "${dict[@]}" "${parallel[@]}" \
    -seed="$seed" -reload=0 -max_total_time="$seconds" -timeout="${own_timeout[$target]:-30}" -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" >"$log" 2>&1; then
    cat "$log"
    echo "fuzz-$target failed (-seed=$seed); the input is in $artifacts:" >&2
    for found in "$artifacts"/*; do
      [ -f "$found" ] || continue
      echo "  $found ($(stat -c %s "$found") bytes); to replay it:" >&2
      echo "    $(recreate "$found") && $build/fuzz/fuzz-$target $(basename "$found")" >&2
    done
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' "$log" || tail -n 5 "$log"
done
