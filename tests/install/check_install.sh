#!/usr/bin/env bash
# Installs the build into a staging folder and builds the Debian package from it, then
# checks what a user would get: both programs (the renderer runs from there), the desktop
# entry (desktop-file-validate), the icons (square, of their size, transparent where the
# torus is not), both manual pages, and a package whose
# dependencies dpkg-shlibdeps found.
# Usage: check_install.sh BUILD_DIR
# Exit status 77 (skipped) when a tool is missing, unless CI is set: then that is a failure.
set -uo pipefail
build=$1
for tool in desktop-file-validate dpkg-deb dpkg-shlibdeps groff cpack identify convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (scripts/deps.sh test installs it)" >&2
    if [ -n "${CI:-}" ]; then exit 1; fi
    exit 77
  fi
done
# The work folder lives in the build tree, not the temporary folder.
work=$(mktemp -d "$build/install-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

stage=$work/stage
cmake --install "$build" --prefix "$stage" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
for file in bin/torusplot bin/torusplot-render share/applications/torusplot.desktop \
  share/icons/hicolor/48x48/apps/torusplot.png share/icons/hicolor/256x256/apps/torusplot.png \
  share/man/man1/torusplot.1 share/man/man1/torusplot-render.1; do
  [ -s "$stage/$file" ] || fail "not installed: $file"
done
[ -x "$stage/bin/torusplot" ] || fail "torusplot is not executable"

desktop-file-validate "$stage/share/applications/torusplot.desktop" || fail "desktop entry"
grep -qx 'Exec=torusplot' "$stage/share/applications/torusplot.desktop" || fail "desktop entry runs something else"
grep -qx 'Icon=torusplot' "$stage/share/applications/torusplot.desktop" || fail "desktop entry names another icon"

# Each icon: a PNG of its size with an alpha channel, its corners transparent, and the torus
# on it: some pixels (nearly) opaque, most of the square clear (a ring, not a filled square).
for size in 16 32 48 64 128 256; do
  icon=$stage/share/icons/hicolor/${size}x$size/apps/torusplot.png
  [ -s "$icon" ] || { fail "not installed: the $size x $size icon"; continue; }
  facts=$(identify -format '%m %wx%h %A' "$icon" 2>&1)
  [[ "$facts" == "PNG ${size}x$size "[Bb]lend || "$facts" == "PNG ${size}x$size True" ]] ||
    fail "the $size x $size icon is no square PNG with transparency: $facts"
  corners=$(convert "$icon" -format '%[fx:p{0,0}.a + p{w-1,0}.a + p{0,h-1}.a + p{w-1,h-1}.a]' info:)
  [ "$corners" = 0 ] || fail "the $size x $size icon has opaque corners ($corners)"
  read -r most mean < <(convert "$icon" -alpha extract -format '%[fx:maxima] %[fx:mean]\n' info:)
  awk -v most="$most" -v mean="$mean" 'BEGIN { exit !(most > 0.9 && mean > 0.1 && mean < 0.6) }' ||
    fail "the $size x $size icon shows no torus (alpha at most $most, on average $mean)"
done

for page in torusplot torusplot-render; do
  warnings=$(groff -man -Tutf8 -ww -z "$stage/share/man/man1/$page.1" 2>&1)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
  grep -q "^$page \\\\- " "$stage/share/man/man1/$page.1" || fail "$page.1 has no NAME line"
done

"$stage/bin/torusplot-render" -o "$work/torus.png" || fail "the installed renderer failed"
[ -s "$work/torus.png" ] || fail "the installed renderer wrote nothing"

# The package, built from the same build folder into a folder of our own.
if cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
  deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
  if [ -z "$deb" ]; then
    fail "cpack made no .deb"
  else
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libqt6widgets6 libpng16-16 libc6; do
      [[ "$depends" == *"$library"* ]] || fail "package does not depend on $library: $depends"
    done
    contents=$(dpkg-deb -c "$deb")
    for file in ./usr/bin/torusplot ./usr/bin/torusplot-render ./usr/share/applications/torusplot.desktop \
      ./usr/share/icons/hicolor/48x48/apps/torusplot.png; do
      grep -q " $file\$" <<<"$contents" || fail "package lacks $file"
    done
  fi
else
  cat "$work/cpack.log"
  fail "cpack -G DEB failed"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "install and package hold both programs, the desktop entry, the icons and the manual pages"
