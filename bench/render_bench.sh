#!/usr/bin/env bash
# The renderer as a whole process, from start to written file: hyperfine's median for the
# default picture, the three views of the README, the default one styled (outline, dashed
# hidden lines) and --version (the process alone, which writes nothing), and the peak memory
# of each run (/usr/bin/time). Targets on the two-core build machine: median under 15 ms, peak
# memory under 8 MB.
# Usage: bench/render_bench.sh [RENDERER [RUNS]]   (default: build/tools/torusplot-render, 100)
set -euo pipefail
cd "$(dirname "$0")/.."

tool=${1:-build/tools/torusplot-render}
runs=${2:-100}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

names=(default above partial mirrored styled version)
views=(
  ""
  "--i1 1 --i2 0 --j1 0 --j2 1 --k2 0 --x1 -6 --x2 6 --y1 -5 --y2 5"
  "--fi2 4.71 --psi1 -1.57 --psi2 1.57"
  "--x1 4.5 --x2 -1.5 --y1 -2 --y2 3"
  "--outline --hidden dashed"
  "--version"
)

commands=()
for i in "${!names[@]}"; do
  commands+=(--command-name "${names[$i]}" "$tool ${views[$i]} -o $out/${names[$i]}.png")
done
# -N: no shell between hyperfine and the renderer, so that only the renderer is timed.
hyperfine -N --warmup 5 --runs "$runs" --style none --export-csv "$out/times.csv" "${commands[@]}" >/dev/null

printf '%-10s %12s %12s %14s\n' view "median ms" "min ms" "peak memory"
i=0
while IFS=, read -r name mean stddev median user system min max; do
  [ "$name" = command ] && continue
  # shellcheck disable=SC2086 # the view's options are words
  peak=$(/usr/bin/time -f %M "$tool" ${views[$i]} -o "$out/peak.png" 2>&1 >/dev/null | tail -1)
  awk -v n="$name" -v med="$median" -v lo="$min" -v kb="$peak" \
    'BEGIN { printf "%-10s %12.1f %12.1f %11s KB\n", n, med * 1000, lo * 1000, kb }'
  i=$((i + 1))
done <"$out/times.csv"
