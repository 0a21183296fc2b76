#!/usr/bin/env bash
# The program's tests under a locale that writes a decimal comma (de_DE.UTF-8): the numbers
# the program writes and reads (fields, commands, the texts of turntable frames) must be the
# same as under C. The locale is compiled into a folder of the build and used through
# LOCPATH, so that nothing on the machine changes.
# Usage: comma_locale.sh LOCALE_FOLDER path/to/ui_tests [gtest options]
set -euo pipefail
folder=$1
tests=$2
shift 2
name=de_DE.UTF-8

unavailable() {
  # The test command installs the locale sources (scripts/deps.sh test: locales); a run in
  # CI without them is a failure, elsewhere a skip.
  if [ -n "${CI:-}" ]; then echo "FAIL: $*" >&2; exit 1; fi
  echo "SKIP: $*"
  exit 77
}

if [ ! -f "$folder/$name/LC_NUMERIC" ]; then
  command -v localedef >/dev/null || unavailable "localedef is missing"
  [ -f /usr/share/i18n/locales/de_DE ] || unavailable "the locale sources are missing (package locales)"
  mkdir -p "$folder"
  staging=$(mktemp -d "$folder/.staging.XXXXXX")
  trap 'rm -rf "$staging"' EXIT
  # Status 1: written, with warnings.
  status=0
  localedef -i de_DE -f UTF-8 "$staging/$name" >"$staging/log" 2>&1 || status=$?
  if [ "$status" -gt 1 ] || [ ! -f "$staging/$name/LC_NUMERIC" ]; then
    cat "$staging/log" >&2
    echo "FAIL: localedef could not compile $name (status $status)" >&2
    exit 1
  fi
  # Two runs at once: the first to finish puts its copy in place.
  mv -T "$staging/$name" "$folder/$name" 2>/dev/null || true
fi

export LOCPATH=$folder
exec env TORUSPLOT_TEST_LOCALE="$name" "$tests" "$@"
