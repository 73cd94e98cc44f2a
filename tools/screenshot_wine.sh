#!/usr/bin/env bash
# Takes docs/window-wine.png: the Windows program under Wine, on the Windows
# build's own prefix and X server (tests/win32/wine_run.sh: Xvfb with openbox,
# and Wine's own fonts in the prefix), framed, after typing the same equation
# as tools/screenshot_x11.sh.
# Needs the build (build-windows/win32/tarvelin.exe) and ImageMagick (Debian
# package imagemagick).
#   tools/screenshot_wine.sh [OUTPUT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/framed_window.sh
source "$root/tools/framed_window.sh"
out=$(realpath -m "${1:-$root/docs/window-wine.png}")
build=$root/build-windows
runner=$root/tests/win32/wine_run.sh
[ -f "$build/win32/tarvelin.exe" ] || { echo "$0: build the windows preset first" >&2; exit 1; }
cd "$build"

DISPLAY=$("$runner" --display)
export DISPLAY
"$runner" win32/tarvelin.exe &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tarvelin$' | head -n1)
[ -n "$window" ] || { echo "$0: the window did not show" >&2; exit 1; }
# Keys go to the active window: a key sent before openbox has made the new
# window the active one is lost.
for _ in $(seq 50); do
  xdotool windowactivate "$window" 2>/dev/null || true
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] && break
  sleep 0.2
done
type_equation_and_grab "$window" "$out"
# Closed as a user would; the program ends with 0.
xdotool key alt+F4
status=0
wait "$program" || status=$?
[ "$status" = 0 ] || { echo "$0: the program ended with $status" >&2; exit 1; }
trap - EXIT
echo "wrote $out"
