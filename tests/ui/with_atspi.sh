#!/usr/bin/env bash
# Runs a command with the accessibility bus (AT-SPI) up on the current session
# bus, so that Qt's accessibility bridge is active as under a screen reader.
# When the bus cannot be had, the command runs without it and its
# accessibility checks skip (tests/missing.sh: under TARVELIN_REQUIRE_ALL=1
# this script fails instead); the script then exits 77 if the command passed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../missing.sh
source "$here/../missing.sh"

launcher=/usr/libexec/at-spi-bus-launcher
up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  skip_part "no session bus for the accessibility bus (run under dbus-run-session)"
elif ! command -v dbus-send >/dev/null; then
  skip_part "dbus-send, to see the accessibility bus come up (package dbus)"
elif [ ! -x "$launcher" ]; then
  skip_part "$launcher (package at-spi2-core)"
else
  "$launcher" --launch-immediately &
  launcher_pid=$!
  trap 'kill $launcher_pid 2>/dev/null || true' EXIT
  # The launcher owns org.a11y.Bus once the accessibility bus is up.
  for _ in $(seq 100); do
    up && break
    sleep 0.05
  done
  if up; then
    # The command may count on an active bridge now.
    export TARVELIN_ATSPI_UP=1
  else
    skip_part "the accessibility bus: $launcher did not take org.a11y.Bus within 5 s"
  fi
fi
set +e
"$@"
status=$?
set -e
skip_exit "$status"
