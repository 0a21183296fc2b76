#!/usr/bin/env bash
# Draws the pictures of views.txt (each also as PPM, its raw pixels) and a turntable with the renderer given (its command may
# begin with an emulator: qemu-aarch64 -L ...) into WORKDIR and compares every file and the
# summaries with reference.sha256, byte for byte. With --update it writes reference.sha256
# instead (on x86-64 only: that is the machine the others must equal): after a change to
# views.txt or to what a picture should be, run it from a default build,
#   tests/exactness/check_pictures.sh --update /tmp/pictures "$PWD/build/tools/torusplot-render"
# and check the pictures that changed before committing the new sums.
# Usage: check_pictures.sh [--update] WORKDIR RENDERER [ARG...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
update=0
if [ "${1:-}" = --update ]; then
  update=1
  shift
fi
workdir=$1
shift
rm -rf "$workdir"
mkdir -p "$workdir"
cd "$workdir"

# One process a line, for the summaries and messages of a single picture.
# Status 1 is expected: three lines end in an arithmetic error, whose partial pictures are
# part of the comparison. The summaries carry every curve's point count and the plot state.
while read -r -a words; do
  [ ${#words[@]} -eq 0 ] || [ "${words[0]:0:1}" = "#" ] && continue
  status=0
  # A sheet has four views and no one summary: its files alone are compared.
  stats=--stats
  [[ " ${words[*]} " == *" --sheet "* ]] && stats=
  "$@" "${words[@]}" $stats >>stats.jsonl 2>>messages.txt || status=$?
  [ "$status" -le 1 ] || { echo "status $status for: ${words[*]}"; cat messages.txt; exit 1; }
  # The raw pixels too, which the web page's engine is compared with (a later -o wins):
  # a sheet's from a process of its own, the others' from one --views batch below, as
  # under qemu a process's start-up takes longer than most pictures. A sheet on paper has
  # none (its paper options are for PDF alone).
  output=${words[${#words[@]} - 1]}
  if [ -z "$stats" ]; then
    [[ $output == *.pdf ]] || "$@" "${words[@]}" -o "$output.ppm" 2>/dev/null || [ $? -eq 1 ]
  else
    echo "${words[*]} -o $output.ppm" >>raw-views.txt
  fi
done <"$here/views.txt"
status=0
timeout -k 5 120 "$@" --views raw-views.txt -j 2 2>/dev/null || status=$?
[ "$status" -le 1 ] || { echo "status $status for the --views batch of raw pixels"; exit 1; }
# The same pictures once more from one --views batch (its worker threads and its writer),
# each equal to the one its own process drew. A hang fails here, not at ctest's limit; -k
# because the batch holds SIGTERM back while it starts a thread.
# A sheet is for the command line only: the batch takes the other lines.
mkdir batch
grep -v -e ' --sheet ' "$here/views.txt" >batch/views.txt
status=0
(cd batch && timeout -k 5 120 "$@" --views views.txt -j 2 2>messages.txt) || status=$?
[ "$status" -le 1 ] || { echo "status $status for the --views batch"; cat batch/messages.txt; exit 1; }
drawn=0
for file in batch/*.png batch/*.svg batch/*.pdf; do
  cmp -- "${file#batch/}" "$file" || { echo "the --views batch drew ${file#batch/} otherwise"; exit 1; }
  drawn=$((drawn + 1))
done
lines=$(grep -c -v -e '^#' -e '^[[:space:]]*$' batch/views.txt)
[ "$drawn" -eq "$lines" ] || { echo "the --views batch drew $drawn pictures for $lines lines"; exit 1; }
# The turntable turns and tilts through sines and cosines of degrees.
"$@" --view isometric --fit --frames 12 --turn 31 --tilt 7 --stats -o 'turn-%02d.png' >turn.jsonl

if [ "$update" = 1 ]; then
  LC_ALL=C sha256sum -- *.png *.ppm *.svg *.pdf stats.jsonl messages.txt turn.jsonl | LC_ALL=C sort -k2 >"$here/reference.sha256"
  echo "wrote $here/reference.sha256"
  exit 0
fi
if ! sha256sum --quiet --strict -c "$here/reference.sha256"; then
  echo "the pictures above differ from the x86-64 reference (kept in $workdir)"
  exit 1
fi
echo "$(wc -l <"$here/reference.sha256") files equal the reference"
