#!/usr/bin/env bash
# Takes docs/window-x11.png: the real window on an X server with a window
# manager (Xvfb and openbox), framed, after typing a small equation.
# Needs the build (build/ui/tarvelin) and ImageMagick (Debian package imagemagick).
#   tools/screenshot_x11.sh [OUTPUT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/framed_window.sh
source "$root/tools/framed_window.sh"
out=${1:-$root/docs/window-x11.png}
if [ -z "${TARVELIN_SCREENSHOT_INSIDE:-}" ]; then
  export TARVELIN_SCREENSHOT_INSIDE=1 QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
  exec "$root/tests/ui/with_xvfb.sh" "$0" "$out"
fi

"$root/build/ui/tarvelin" &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT
window=$(xdotool search --sync --onlyvisible --name '^Tarvelin$' | head -n1)
type_equation_and_grab "$window" "$out"
echo "wrote $out"
