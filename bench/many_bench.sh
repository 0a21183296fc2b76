#!/usr/bin/env bash
# Many pictures in one run, side by side with the ways around it, in one hyperfine run each:
# - the 72-frame turntable of the default view as an animated GIF, against gnuplot's
#   "gif animate" terminal turning the same torus (100 + 100 curves of 101 points) read
#   from a data file;
# - 1,000 PNG pictures of varied views from one --views file, against the same 1,000
#   pictures as separate renderer processes under xargs -P with as many processes as cores;
# and, measured with GNU time (one run each, whatever RUNS), the peak memory of long lists:
# - 20,000 SVG lines of the top view (its SVG is the largest, about 250 KB), and a million
#   lines that are refused (--bogus).
# Prints the medians and the ratios, and the peak RSS. Targets on the two-core build
# machine: the turntable under 0.3 s and 3x faster than gnuplot; the batch under 3 s and 3x
# faster than xargs; each long list at 100 MB peak RSS at most.
# Usage: bench/many_bench.sh [RENDERER [RUNS [PARTS]]]
#   (defaults: build/tools/torusplot-render, 10, "turntable batch memory"; PARTS names the
#   parts to run)
set -euo pipefail
cd "$(dirname "$0")/.."

tool=$(realpath "${1:-build/tools/torusplot-render}")
runs=${2:-10}
parts=${3:-turntable batch memory}
if [[ " $parts " = *" turntable "* || " $parts " = *" batch "* ]]; then
  command -v hyperfine >/dev/null || { echo "hyperfine is missing (scripts/deps.sh bench installs it)" >&2; exit 1; }
fi
if [[ " $parts " = *" memory "* ]]; then
  [[ -x /usr/bin/time ]] || { echo "GNU time (/usr/bin/time) is missing (apt install time)" >&2; exit 1; }
fi
if [[ " $parts " = *" turntable "* ]]; then
  command -v gnuplot >/dev/null || { echo "gnuplot is missing (scripts/deps.sh bench installs it)" >&2; exit 1; }
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc)

# The torus of the default view as gnuplot data: the curves of constant fi, then those of
# constant psi (two index blocks), 100 + 100 curves of 101 points.
awk 'BEGIN {
  R = 3; r = 1; n = 100; top = 6.28
  for (family = 0; family < 2; family++) {
    for (c = 0; c < n; c++) {
      for (p = 0; p <= n; p++) {
        fi = (family == 0 ? c : p) * top / n; psi = (family == 0 ? p : c) * top / n
        rho = R + r * cos(psi)
        printf "%.6f %.6f %.6f\n", rho * sin(fi), rho * cos(fi), r * sin(psi)
      }
      print ""
    }
    print ""; print ""
  }
}' >"$work/torus.dat"
cat >"$work/turntable.gp" <<GP
set terminal gif animate delay 4 size 600,500
set output '$work/gnuplot.gif'
unset border; unset tics; unset key
set view equal xyz
do for [k=0:71] {
  set view 60, 5*k
  splot '$work/torus.dat' index 0 with lines lc rgb '#c80000', '' index 1 with lines lc rgb '#00b400'
}
GP

# 1,000 views: turned and tilted projections in fitted or zoomed windows.
awk -v dir="$work/pictures" 'BEGIN {
  srand(7)
  for (n = 0; n < 1000; n++) {
    a = rand() * 6.2832; b = rand() * 1.5708; s = 4 + rand() * 3
    printf "--i1 %.4f --i2 %.4f --j1 %.4f --j2 %.4f --k1 0 --k2 %.4f", \
      -sin(a), -cos(a) * sin(b), cos(a), -sin(a) * sin(b), cos(b)
    printf " --x1 %.3f --x2 %.3f --y1 %.3f --y2 %.3f -o %s/%04d.png\n", -s, s, -s * 5 / 6, s * 5 / 6, dir, n
  }
}' >"$work/views.txt"
mkdir -p "$work/pictures"

report() {
  awk -F, 'NR > 1 { name[NR] = $1; median[NR] = $4 }
    END {
      for (i = 2; i <= NR; i++) printf "  %-20s %9.3f s\n", name[i], median[i]
      printf "  ratio                %9.1fx\n", median[3] / median[2]
    }' "$1"
}

if [[ " $parts " = *" turntable "* ]]; then
  hyperfine -N --warmup 1 --runs "$runs" --style none --export-csv "$work/turntable.csv" \
    --command-name renderer "$tool --frames 72 --turn 5 -o $work/turn.gif" \
    --command-name gnuplot "gnuplot $work/turntable.gp" >/dev/null
  echo "72-frame turntable GIF (medians of $runs):"
  report "$work/turntable.csv"
fi
if [[ " $parts " = *" batch "* ]]; then
  # Both write the same 1,000 files; a shell starts each (for xargs's redirection) alike.
  hyperfine --warmup 1 --runs "$runs" --style none --export-csv "$work/batch.csv" \
    --command-name "renderer --views" "$tool --views $work/views.txt -j $cores" \
    --command-name "xargs -P$cores" "xargs -P$cores -L1 $tool <$work/views.txt" >/dev/null
  echo "1,000 PNG pictures on $cores cores (medians of $runs):"
  report "$work/batch.csv"
fi
if [[ " $parts " = *" memory "* ]]; then
  # The SVG lines take turns over 100 files: what a list holds in memory does not depend
  # on the names, and 20,000 files of 250 KB would be 5 GB of disk.
  mkdir -p "$work/svg"
  awk -v dir="$work/svg" 'BEGIN { for (n = 0; n < 20000; n++) printf "--view top -o %s/s%02d.svg\n", dir, n % 100 }' \
    >"$work/svg.txt"
  awk 'BEGIN { for (n = 0; n < 1000000; n++) print "--bogus" }' >"$work/bad.txt"
  # One run under GNU time: the peak RSS and the wall time (the messages are thrown away).
  peak() {
    local name=$1
    shift
    /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>&1 || true
    awk -v name="$name" -F': ' '
      /Maximum resident set size/ { rss = $NF }
      /Elapsed \(wall clock\)/ { wall = $NF }
      /Exit status/ { status = $NF }
      END { printf "  %-24s %7.1f MB peak RSS, %s wall, exit status %s\n", name, rss / 1024, wall, status }' \
      "$work/time.txt"
  }
  echo "Peak memory of long lists on $cores cores (one run each):"
  peak "20,000 SVG lines" "$tool" --views "$work/svg.txt" -j "$cores"
  peak "1,000,000 refused lines" "$tool" --views "$work/bad.txt" -j "$cores"
fi
