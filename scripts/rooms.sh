#!/usr/bin/env bash
# The rooms of the house and the one direction of their includes:
#   engine <- imagefile <- picture <- {tools, viewing <- {ui, web}}
# Each room includes only its own headers and those of the rooms below it; the engine
# includes nothing but the C++ standard library besides itself, and the image files
# nothing of the views. Prints every include that breaks this and fails.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A below=(
  [engine]="engine"
  [imagefile]="imagefile engine"
  [picture]="picture imagefile engine generated"
  [tools]="tools picture imagefile engine generated"
  [viewing]="viewing picture imagefile engine"
  [ui]="ui viewing picture imagefile engine generated"
  [web]="web viewing picture imagefile engine"
)
generated="version.h" # made by CMake from packaging/version.h.in: the version both programs print
status=0
refuse() {
  echo "$1"
  status=1
}

for room in engine imagefile picture tools viewing ui web; do
  while IFS=: read -r file line text; do
    header=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$text")
    allowed=
    for r in ${below[$room]}; do
      if [[ $r == generated && $header == "$generated" ]] || [[ -f $r/$header ]]; then allowed=$r; fi
    done
    [[ -n $allowed ]] || refuse "$file:$line: \"$header\" is not in $room/ or a room below it"
  done < <(grep -Hn '^#include "' "$room"/*.cpp "$room"/*.h)
done

# A C++ standard header has neither a "." nor a "/" in its name (<getopt.h>, <png.h> have).
while IFS= read -r hit; do
  refuse "$hit: the engine includes only the C++ standard library"
done < <(grep -Hn '^#include <[^>]*[./][^>]*>' engine/*.cpp engine/*.h || true)

while IFS= read -r hit; do
  refuse "$hit: the image files know bitmaps and segments, not views"
done < <(grep -Hn '^#include "views.h"' imagefile/*.cpp imagefile/*.h || true)

if ((status == 0)); then echo "rooms: every include goes to its own room or one below"; fi
exit $status
