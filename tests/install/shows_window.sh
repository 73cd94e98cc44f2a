#!/usr/bin/env bash
# Starts a program on a private X server with a window manager
# (tests/ui/with_xvfb.sh) and passes when it shows its main window, captioned
# "Tarvelin", within 20 s and is still running then; then ends it. Says what it
# saw when it fails: the program's exit status and output, or the windows shown.
#   shows_window.sh PROGRAM
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ -z "${TARVELIN_SHOWS_WINDOW_INSIDE:-}" ]; then
  export TARVELIN_SHOWS_WINDOW_INSIDE=1
  exec "$here/../ui/with_xvfb.sh" "$0" "$@"
fi

program=$1
export QT_QPA_PLATFORM=xcb
log=$(mktemp)
pid=""
found=$(mktemp)
# Only in this shell: bash has been seen to run the trap in a command
# substitution's subshell too, removing the files before they were read.
cleanup() {
  [ "$BASHPID" = "$$" ] || return 0
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; fi
  wait 2>/dev/null
  rm -f "$log" "$found"
}
trap cleanup EXIT

"$program" >"$log" 2>&1 &
pid=$!
# The program also owns an unmapped window of that name: only a visible one
# counts. xdotool polls on its own connection while this shell watches both.
timeout 20 xdotool search --sync --onlyvisible --name '^Tarvelin$' >"$found" 2>/dev/null &
search=$!
while kill -0 "$search" 2>/dev/null && kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
kill -0 "$pid" 2>/dev/null || kill "$search" 2>/dev/null
wait "$search" 2>/dev/null
window=$(head -n1 "$found")

if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  status=$?
  pid=""
  echo "the program ended (exit status $status) without showing its window; its output:"
  sed 's/^/  /' "$log"
  exit 1
fi
if [ -z "$window" ]; then
  echo "no visible window captioned \"Tarvelin\" within 20 s; visible windows:"
  xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r w; do
    echo "  $w \"$(xdotool getwindowname "$w" 2>/dev/null)\""
  done
  exit 1
fi
owner=$(xdotool getwindowpid "$window" 2>/dev/null)
if [ "$owner" != "$pid" ]; then
  echo "the window \"Tarvelin\" ($window) belongs to process ${owner:-unknown}, not to the program ($pid)"
  exit 1
fi
echo "window $window \"Tarvelin\" shown by process $pid"
