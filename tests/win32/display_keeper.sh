#!/usr/bin/env bash
# Keeps the X server that tests/ui/with_xvfb.sh starts around it alive for the
# Windows programs of one build directory (see wine_run.sh):
#   with_xvfb.sh display_keeper.sh STATE_DIR
# Writes the display to STATE_DIR/display and its own pid to
# STATE_DIR/keeper.pid, and returns (so with_xvfb.sh ends the server and the
# window manager) once STATE_DIR/stop appears, the folder is gone, or no Wine
# process of the prefix is left and nothing has run for two minutes.
set -uo pipefail
state=$1
export WINEPREFIX="$state/prefix"

touch "$state/last-use"
echo $$ >"$state/keeper.pid"
echo "$DISPLAY" >"$state/display.new"
mv "$state/display.new" "$state/display"

idle_limit=120
while [ -d "$state" ] && [ ! -e "$state/stop" ]; do
  sleep 2
  last=$(stat -c %Y "$state/last-use" 2>/dev/null || echo 0)
  if [ $(($(date +%s) - last)) -gt "$idle_limit" ]; then
    # wineserver -w returns at once when no server runs for the prefix, and
    # waits while one does.
    if timeout 2 wineserver -w 2>/dev/null; then break; fi
  fi
done
rm -f "$state/stop"
