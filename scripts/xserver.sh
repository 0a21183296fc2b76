# Sourced by the X11 test scripts: a private Xvfb that accepts connections
# before the test goes on.
#
#   . "$(dirname "$0")/xserver.sh"
#   start_xserver
#
# The screen is 1024 x 768 unless xserver_screen says otherwise (WIDTHxHEIGHTxDEPTH).
# start_xserver exports DISPLAY and XAUTHORITY and stops the server on exit. It
# ends the script with 77 (ctest's skip) only when a tool it needs is missing and
# CI is not set (the test command installs them all: in CI that is a failure), and
# with 1 when Xvfb does not come up or never lets the test connect. A script that
# sets its own EXIT trap afterwards must call stop_xserver from it.

xserver_pid=""
xserver_dir=""

# The server picks a free display itself (-displayfd): it claims each candidate
# with the X lock file, so two runs started together cannot share one.
# Usage: start_xserver [deadline in seconds, default 30]
start_xserver() {
  local deadline=$((SECONDS + ${1:-30})) tool attempt=0 fd number="" cookie
  for tool in Xvfb xdpyinfo xauth mcookie; do
    if ! command -v "$tool" >/dev/null; then
      if [ -n "${CI:-}" ]; then
        echo "FAIL: $tool is missing, so no X server can be started (scripts/deps.sh test installs it)" >&2
        exit 1
      fi
      echo "SKIP: $tool is missing, so no X server can be started (scripts/deps.sh test installs it)"
      exit 77
    fi
  done
  xserver_dir=$(mktemp -d "${TMPDIR:-/tmp}/xserver.XXXXXX")
  trap stop_xserver EXIT
  export XAUTHORITY=$xserver_dir/Xauthority
  : >"$XAUTHORITY"
  cookie=$(mcookie)
  # The server loads every cookie in its file whatever the display number; the
  # clients' entry follows once the number is known.
  xauth -q -f "$XAUTHORITY" add :0 MIT-MAGIC-COOKIE-1 "$cookie"

  while [ -z "$number" ] && [ "$SECONDS" -lt "$deadline" ]; do
    attempt=$((attempt + 1))
    : >"$xserver_dir/display"
    exec {fd}>"$xserver_dir/display"
    # -noreset: by default the server starts afresh when its last client leaves, and a
    # program started just then finds no display (the smoke test starts several in turn).
    Xvfb -displayfd "$fd" -auth "$XAUTHORITY" -nolisten tcp -noreset -screen 0 "${xserver_screen:-1024x768x24}" \
      >"$xserver_dir/xvfb.log" 2>&1 &
    xserver_pid=$!
    exec {fd}>&-
    # The number is written once the server listens.
    while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$xserver_pid" 2>/dev/null; do
      read -r number <"$xserver_dir/display" || number=""
      [ -n "$number" ] && break
      sleep 0.1
    done
    if [ -z "$number" ]; then
      echo "Xvfb attempt $attempt did not come up:" >&2
      sed 's/^/  /' "$xserver_dir/xvfb.log" >&2
      stop_server_process
      sleep 1
    fi
  done
  if [ -z "$number" ]; then
    # Xvfb is there: a server that does not come up is a fault of the machine or the
    # test, never a reason to pass over the test.
    echo "FAIL: Xvfb did not come up in ${1:-30} s ($attempt attempts)" >&2
    exit 1
  fi

  export DISPLAY=:$number
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
  while [ "$SECONDS" -lt "$deadline" ]; do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb is up on $DISPLAY but refused connections until the deadline:" >&2
  xdpyinfo >&2 || true
  sed 's/^/  /' "$xserver_dir/xvfb.log" >&2
  exit 1
}

stop_server_process() {
  if [ -n "$xserver_pid" ]; then
    kill "$xserver_pid" 2>/dev/null || true
    wait "$xserver_pid" 2>/dev/null || true
    xserver_pid=""
  fi
}

stop_xserver() {
  stop_server_process
  if [ -n "$xserver_dir" ]; then
    rm -rf "$xserver_dir"
    xserver_dir=""
  fi
}
