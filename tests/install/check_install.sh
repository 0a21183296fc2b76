#!/usr/bin/env bash
# Installs the build into a staging folder and builds the Debian package from it, then
# checks what a user would get: both programs (the renderer runs from there), the desktop
# entry (desktop-file-validate), the icon, both manual pages, and a package whose
# dependencies dpkg-shlibdeps found.
# Usage: check_install.sh BUILD_DIR
set -uo pipefail
build=$1
for tool in desktop-file-validate dpkg-deb dpkg-shlibdeps groff cpack; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh test installs it)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

stage=$work/stage
cmake --install "$build" --prefix "$stage" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
for file in bin/torusplot bin/torusplot-render share/applications/torusplot.desktop \
  share/icons/hicolor/scalable/apps/torusplot.svg share/man/man1/torusplot.1 share/man/man1/torusplot-render.1; do
  [ -s "$stage/$file" ] || fail "not installed: $file"
done
[ -x "$stage/bin/torusplot" ] || fail "torusplot is not executable"

desktop-file-validate "$stage/share/applications/torusplot.desktop" || fail "desktop entry"
grep -qx 'Exec=torusplot' "$stage/share/applications/torusplot.desktop" || fail "desktop entry runs something else"
grep -q '<svg' "$stage/share/icons/hicolor/scalable/apps/torusplot.svg" || fail "the icon is no SVG picture"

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
    for file in ./usr/bin/torusplot ./usr/bin/torusplot-render ./usr/share/applications/torusplot.desktop; do
      grep -q " $file\$" <<<"$contents" || fail "package lacks $file"
    done
  fi
else
  cat "$work/cpack.log"
  fail "cpack -G DEB failed"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "install and package hold both programs, the desktop entry, the icon and the manual pages"
