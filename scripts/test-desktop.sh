#!/usr/bin/env bash
# The program on a real desktop: a private X display (Xvfb) with a window
# manager (openbox), a session bus with the accessibility bus on it, real X
# input (xdotool), the screen reader's view (AT-SPI, pyatspi) and what a real
# screen reader says (Orca, through its debug file). Runs the scenarios of
# tests/desktop/desktop_walk.py against build/bin/telvaro.
#   scripts/test-desktop.sh [build-directory]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

# Everything below runs inside its own session bus, ended with the script.
# The buses' daemons remark on every service they start; those lines go.
if [[ -z "${TELVARO_DESKTOP_SESSION:-}" ]]; then
  exec env TELVARO_DESKTOP_SESSION=1 dbus-run-session -- "$0" "$build" \
    > >(grep --line-buffered -v '^SpiRegistry daemon') \
    2> >(grep --line-buffered -v -e '^dbus-daemon\[' -e '^SpiRegistry daemon' >&2)
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Polls a command until it succeeds, for at most ten seconds (or
# TELVARO_AWAIT_TICKS twentieths of a second).
await() {
  local what=$1
  shift
  for _ in $(seq "${TELVARO_AWAIT_TICKS:-200}"); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  echo "test-desktop: $what did not come up" >&2
  return 1
}

# A display number no other X server uses: Xvfb picks it and writes it out.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
pids+=($!)
await "the X server" test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
await "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

# Our own runtime directory, before anything starts that keeps a socket
# there: the accessibility bus puts its own in ~/.cache without one, where
# another session on the same account would share it and remove it.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
dbus-update-activation-environment XDG_RUNTIME_DIR

# The accessibility bus must be up before the program starts, or Qt does not
# register the program on it.
await "the accessibility bus" dbus-send --session --print-reply --dest=org.a11y.Bus \
  /org/a11y/bus org.a11y.Bus.GetAddress
# No user's or site's copy of the database: only the one beside the program.
export XDG_DATA_HOME="$work/data-home" XDG_DATA_DIRS="$work/data-dirs"
mkdir -p "$XDG_DATA_HOME" "$XDG_DATA_DIRS"

# The screen reader, after the accessibility bus and before the program: every
# "SPEECH OUTPUT:" line of its debug file is what it says. Its settings are
# its defaults, kept apart from the user's. It buffers a debug file in blocks
# but a terminal by lines, so the file it writes is a terminal whose every
# line script(1) puts in the log at once.
if ! command -v orca >/dev/null; then
  echo "test-desktop: orca is not installed (scripts/install-deps.sh test installs it)" >&2
  exit 1
fi
mkdir -p "$work/orca/config" "$work/orca/data" "$work/orca/cache"
XDG_CONFIG_HOME="$work/orca/config" XDG_DATA_HOME="$work/orca/data" XDG_DATA_DIRS=/usr/local/share:/usr/share \
  XDG_CACHE_HOME="$work/orca/cache" \
  script --quiet --flush --command "orca --replace --debug-file=/dev/stdout" "$work/orca.log" \
  </dev/null >/dev/null 2>&1 &
pids+=($!)
orca_started=$EPOCHREALTIME
if ! TELVARO_AWAIT_TICKS=600 await "the screen reader" grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$work/orca.log"; then
  tail -25 "$work/orca.log" >&2
  exit 1
fi
export TELVARO_ORCA_LOG="$work/orca.log"
awk -v from="$orca_started" -v to="$EPOCHREALTIME" \
  'BEGIN { printf "test-desktop: Orca up in %.1f s\n", to - from }'

# A made-up database of 100,000 universities in a user's data directory.
mkdir -p "$work/large/telvaro"
/usr/bin/python3 -c 'import sys; sys.path.insert(0, "tests/desktop")
import desktop_walk; desktop_walk.large_database_csv(sys.argv[1])' "$work/large.csv"
"$build/bin/telvaro-makedb" "$work/large.csv" "$work/large/telvaro/Uni.dat" >/dev/null

# A copy of the program with nothing beside it: no database to open.
mkdir -p "$work/bare/bin"
cp "$build/bin/telvaro" "$work/bare/bin/telvaro"

status=0
run() {
  local scenario=$1 program=$2
  if ! TELVARO_DESKTOP_LOG="$work/$scenario.log" \
    /usr/bin/python3 tests/desktop/desktop_walk.py "$program" "$scenario"; then
    echo "test-desktop: the program's output in $scenario:" >&2
    cat "$work/$scenario.log" >&2 || true
    status=1
  fi
}
run bundled "$build/bin/telvaro"
run no-database "$work/bare/bin/telvaro"
TELVARO_DESKTOP_SHOT="$build/dark-desktop.png" XDG_DATA_HOME="$work/large" \
  run dark "$build/bin/telvaro"
exit "$status"
