#!/usr/bin/env bash
# Runs a Windows program under Wine and exits with the program's exit code:
#   wine_run.sh PROGRAM.exe [ARGS...]
# CMake and CTest call it as the emulator of the Windows cross builds, for test
# discovery and for every test.
#
# Each build directory has a Wine prefix and an X server of its own, kept in
# BUILD/wine (or in $TARVELIN_WINE_DIR): the build directory is the nearest
# folder above the current one that holds a CMakeCache.txt, and CTest runs
# every test inside it. Both are made on first use and then reused: a fresh
# prefix takes about 10 s, a program in a warm one a fraction of a second. A
# lock keeps two tests started at once from making them twice.
#
# The X server is private (Xvfb, 1024 x 768, with openbox as on the Linux
# side: tests/ui/with_xvfb.sh), so that the screen is the same for every run
# and no window or key of a test reaches the desktop. TARVELIN_WINE_DISPLAY
# names another display to use instead.
#
#   wine_run.sh --prepare    make the prefix and the X server, say what it took
#   wine_run.sh --display    print the X display the programs use (for xdotool)
#   wine_run.sh --prefix     print the prefix's folder
#   wine_run.sh --shutdown   end the prefix's processes and the X server
#
# The wineserver ends by itself a minute after the prefix's last process, and
# the X server once no wineserver is left and nothing has run for two minutes,
# so that an interrupted suite leaves nothing behind for long.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine_fonts.sh"

if [ $# -eq 0 ]; then
  echo "usage: $0 PROGRAM.exe [ARGS...] | --prepare | --display | --prefix | --shutdown" >&2
  exit 2
fi

state=${TARVELIN_WINE_DIR:-}
if [ -z "$state" ]; then
  dir=$(pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    echo "$0: run it inside a build directory, or set TARVELIN_WINE_DIR" >&2
    exit 2
  fi
  state=$dir/wine
fi
mkdir -p "$state"
state=$(cd "$state" && pwd)

export WINEPREFIX="$state/prefix"
# Wine's own messages off; no prompts to install Mono or Gecko; no .desktop
# files, menus or icons written into the user's home for an installer's
# shortcuts.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
keeper_alive() {
  local pid
  [ -s "$state/keeper.pid" ] && [ -s "$state/display" ] || return 1
  pid=$(cat "$state/keeper.pid")
  kill -0 "$pid" 2>/dev/null
}

# Starts the X server with its keeper, detached from this process and from
# CTest's pipes, and waits until it has written its display.
start_display() {
  rm -f "$state/display" "$state/keeper.pid" "$state/stop"
  setsid "$here/../ui/with_xvfb.sh" "$here/display_keeper.sh" "$state" \
    </dev/null >"$state/display.log" 2>&1 9>&- &
  for _ in $(seq 200); do
    [ -s "$state/display" ] && return 0
    sleep 0.05
  done
  echo "$0: the X server did not start:" >&2
  cat "$state/display.log" >&2
  return 1
}

make_prefix() {
  local start end
  rm -rf "$WINEPREFIX"
  start=$(date +%s%3N)
  # The fonts go in first, so that making the prefix registers them.
  install_wine_fonts "$WINEPREFIX"
  # wineboot -i makes the prefix; wineserver -w waits for the processes it
  # leaves running to settle. The one failure wineboot reports here (no 32-bit
  # rundll32) is expected without wine32.
  wine wineboot -i >"$state/wineboot.log" 2>&1 9>&- || true
  wineserver -w 9>&-
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "$0: making the Wine prefix failed:" >&2
    cat "$state/wineboot.log" >&2
    return 1
  fi
  end=$(date +%s%3N)
  touch "$WINEPREFIX/.tarvelin-ready"
  ms=$((end - start))
  printf 'Wine prefix %s made in %d.%03d s\n' "$WINEPREFIX" $((ms / 1000)) $((ms % 1000)) \
    >"$state/prefix.log"
}

# Wine's preloader maps the addresses a Windows process must have (the shared
# user data page at 0x7ffe0000 among them) before anything else is placed.
# Debian's wine64 only suggests it (wine64-preloader), and Wine runs without
# it: the kernel then puts the loader's heap anywhere in the gigabyte above the
# loader at 0x7d000000, and a few starts in 10,000 find their heap on that
# page. The program then ends with status 1 in about 10 ms, before any of its
# code has run, and WINEDEBUG=-all hides Wine's one line about it ("failed to
# map the shared user data"). A suite without the preloader is flaky, so none
# runs.
require_preloader() {
  local loader=${WINELOADER:-/usr/lib/wine/wine64}
  local preloader=${loader%/*}/wine64-preloader
  if [ ! -x "$preloader" ]; then
    echo "$0: no Wine preloader ($preloader): install wine64-preloader (tools/setup.sh)" >&2
    exit 1
  fi
}

# The display and the prefix, under the lock. Descriptor 9 holds the lock: it
# is closed for every process started here, or a long-lived one (the X server,
# wineserver) would hold the lock for as long as it lives.
prepare() {
  require_preloader
  exec 9>"$state/lock"
  if ! flock -w 300 9; then
    echo "$0: another run held $state/lock for 5 minutes" >&2
    exit 1
  fi
  if [ -z "${TARVELIN_WINE_DISPLAY:-}" ] && ! keeper_alive; then start_display; fi
  export DISPLAY=${TARVELIN_WINE_DISPLAY:-$(cat "$state/display")}
  if [ ! -f "$WINEPREFIX/.tarvelin-ready" ]; then make_prefix; fi
  # A prefix made before the fonts were part of it gets them now.
  if [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/sserife.fon" ]; then
    install_wine_fonts "$WINEPREFIX"
  fi
  # One wineserver for the whole suite, kept a minute after its last process
  # ends (Wine's own default is 3 s). Programs started one after another, two
  # at a time, otherwise catch it as it exits or as two of them start it, and
  # fail with "cannot connect" or "connection reset". This one does nothing
  # when the server runs already. A new server's first program starts the
  # prefix's system processes (services, devices), which then live as long as
  # the server and keep that program's output open. CTest reads a test's
  # output to its end, so they are started here with none of ours.
  if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
    wine wineboot </dev/null >/dev/null 2>&1 9>&- || true
  fi
  touch "$state/last-use"
  exec 9>&-
}

case "$1" in
  --prefix)
    echo "$WINEPREFIX"
    ;;
  --prepare)
    prepare
    [ -f "$state/prefix.log" ] && cat "$state/prefix.log"
    echo "display $DISPLAY"
    ;;
  --display)
    prepare
    echo "$DISPLAY"
    ;;
  --shutdown)
    exec 9>"$state/lock"
    flock -w 300 9 || true
    if [ -d "$WINEPREFIX" ]; then
      wineserver -k 9>&- 2>/dev/null || true
      wineserver -w 9>&- || true
    fi
    if keeper_alive; then
      pid=$(cat "$state/keeper.pid")
      touch "$state/stop"
      for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      if kill -0 "$pid" 2>/dev/null; then
        echo "$0: the X server's keeper (pid $pid) did not stop" >&2
        exit 1
      fi
    fi
    rm -f "$state/display" "$state/keeper.pid"
    ;;
  *)
    prepare
    status=0
    start=$(date +%s%3N)
    wine "$@" || status=$?
    touch "$state/last-use"
    # A program that fails before it writes anything would leave the test's
    # log empty: say which one ended, how, and how soon.
    if [ "$status" != 0 ]; then
      printf '%s: %s ended with status %d after %d ms\n' "$0" "$1" "$status" \
        $(($(date +%s%3N) - start)) >&2
    fi
    exit "$status"
    ;;
esac
