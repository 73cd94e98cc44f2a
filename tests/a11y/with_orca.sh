#!/usr/bin/env bash
# Runs Orca against one front end of the window and checks what it speaks
# (orca_speech.py), on a private X server with openbox and a private session
# bus:
#   with_orca.sh FRONT_END TRANSCRIPT COMMAND [ARGS...]
# FRONT_END is qt or web; COMMAND shows the window. What the run needs and
# this machine lacks skips the test, or fails it under TARVELIN_REQUIRE_ALL=1
# (tests/missing.sh).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../missing.sh
source "$here/../missing.sh"

need() { command -v "$1" >/dev/null || skip_test "$1 (package $2, tools/setup.sh)"; }
need Xvfb xvfb
need openbox openbox
need xdotool xdotool
need xclip xclip
need dbus-run-session dbus-daemon
need gdbus libglib2.0-bin
[ -x /usr/bin/orca ] || skip_test "/usr/bin/orca (package orca, tools/setup.sh)"
[ -x /usr/libexec/at-spi-bus-launcher ] ||
  skip_test "/usr/libexec/at-spi-bus-launcher (package at-spi2-core, tools/setup.sh)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  skip_test "pyatspi for /usr/bin/python3 (package python3-pyatspi, tools/setup.sh)"

front_end=$1 transcript=$2
shift 2
need "$1" "that runs the window"
if [ "$front_end" = web ]; then
  [ -x "${TARVELIN_CHROMIUM:-/usr/bin/chromium}" ] || skip_test "/usr/bin/chromium (package chromium, tools/setup.sh)"
fi
exec "$here/../ui/with_xvfb.sh" dbus-run-session -- \
  /usr/bin/python3 "$here/orca_speech.py" "$front_end" "$transcript" -- "$@"
