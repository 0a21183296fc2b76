#!/usr/bin/env bash
# The torus as a technical drawing, as a whole process from start to written file, in one
# hyperfine run: the default view with --outline --hidden dashed to PNG against gnuplot's
# "set hidden3d" picture of the same torus (101 x 101 samples, 600 x 500 PNG), and the
# default picture for scale. Target: the drawing at least 20x faster than gnuplot, and
# --curves 24,24 at least 2x faster than the full density (hyperfine them side by side).
# Usage: bench/drawing_bench.sh [RENDERER [RUNS]]   (default: build/tools/torusplot-render, 30)
set -euo pipefail
cd "$(dirname "$0")/.."

tool=$(realpath "${1:-build/tools/torusplot-render}")
runs=${2:-30}
command -v hyperfine >/dev/null || { echo "hyperfine is missing (scripts/deps.sh bench installs it)" >&2; exit 1; }
command -v gnuplot >/dev/null || { echo "gnuplot is missing (apt-get install gnuplot-nox)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same torus for gnuplot: 101 x 101 samples of fi and psi over the default bounds.
cat >"$work/hidden.gp" <<GP
set terminal pngcairo size 600,500
set output '$work/gnuplot.png'
unset border; unset tics; unset key
set parametric
set urange [0:6.28]; set vrange [0:6.28]
set isosamples 101, 101
set hidden3d
set view equal xyz
splot (3 + cos(v)) * sin(u), (3 + cos(v)) * cos(u), sin(v)
GP
gnuplot "$work/hidden.gp" 2>/dev/null || sed -i 's/pngcairo/png/' "$work/hidden.gp"

# -N: no shell between hyperfine and the programs, so that only they are timed.
hyperfine -N --warmup 3 --runs "$runs" --style none --export-csv "$work/times.csv" \
  --command-name drawing "$tool --outline --hidden dashed -o $work/drawing.png" \
  --command-name gnuplot "gnuplot $work/hidden.gp" \
  --command-name default "$tool -o $work/default.png" >/dev/null

awk -F, 'NR > 1 { name[NR] = $1; median[NR] = $4 }
  END {
    for (i = 2; i <= NR; i++) printf "  %-10s %9.1f ms\n", name[i], median[i] * 1000
    printf "  gnuplot / drawing %6.1fx\n", median[3] / median[2]
  }' "$work/times.csv"
