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

need_program Xvfb "package xvfb"
need_program openbox "package openbox"
need_program xdotool "package xdotool"
need_program xclip "package xclip"
need_program dbus-run-session "package dbus-daemon"
need_program gdbus "package libglib2.0-bin"
need_program /usr/bin/orca "package orca"
need_program /usr/libexec/at-spi-bus-launcher "package at-spi2-core"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  skip_test "pyatspi for /usr/bin/python3 (package python3-pyatspi, tools/setup.sh)"

front_end=$1 transcript=$2
shift 2
need_program "$1" "that runs the window"
if [ "$front_end" = web ]; then
  need_program "${TARVELIN_CHROMIUM:-/usr/bin/chromium}" "package chromium"
fi
exec "$here/../ui/with_xvfb.sh" dbus-run-session -- \
  /usr/bin/python3 "$here/orca_speech.py" "$front_end" "$transcript" -- "$@"
