#!/usr/bin/env bash
# Drives the real tarvelin.exe from outside, as a user would: under Wine, on
# the suite's private X server with openbox, with real X key and mouse events
# (xdotool) and the X clipboard (xclip), which is Wine's clipboard.
#   e2e_test.sh WINE_RUN.sh PATH/TO/tarvelin.exe PATH/TO/window_probe.exe
#
# What Windows itself knows (the fields' texts, the focused control and its
# selection, the error box's texts, the window's places) is read by
# window_probe.exe, a console program run under the same prefix, through
# WM_GETTEXT, GetGUIThreadInfo and GetWindowRect, as a screen reader would.
# The probe waits for the state it is told to expect, so nothing here sleeps
# for a fixed time. A check that nothing happened (a key that must be dropped)
# is followed by a key that must do something: X key events reach the program
# in the order they were sent, so once that one shows, the dropped key has
# been handled too.

# Conditions are passed to wait_for in single quotes on purpose, and helpers
# called only through it or the trap look unused to shellcheck.
# shellcheck disable=SC2016,SC2317
set -uo pipefail

if [ $# -ne 3 ] || [ ! -x "$1" ] || [ ! -f "$2" ] || [ ! -f "$3" ]; then
  echo "usage: $0 WINE_RUN.sh PATH/TO/tarvelin.exe PATH/TO/window_probe.exe" >&2
  exit 2
fi
runner=$1 app=$2 probe_exe=$3

tmp=$(mktemp -d)
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    "$runner" "$probe_exe" terminate >/dev/null 2>&1
    kill "$app_pid" 2>/dev/null
  fi
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# shellcheck source=../e2e/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/checks.sh"
now() { echo "${EPOCHREALTIME/,/.}"; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

# Gives up on the rest when the program is gone: every later check would only
# wait for its timeout.
need_app() {
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid" 2>/dev/null
    fail "the program is no longer running (exit status $?); its stderr:"
    sed 's/^/      /' "$tmp/app.err"
    summary
  fi
}

probe() { "$runner" "$probe_exe" "$@" 2>>"$tmp/probe.err"; }

# expect_state WHAT STATE: waits (10 s at most) until the program's state is
# STATE, "a|b|c|solutions|focus|selection" with "*" for a part that may be
# anything; the focus is a, b, c or s, and the selection the focused field's
# "start-end".
expect_state() {
  local seen
  if seen=$(probe wait "$2" 10000); then
    pass "$1: $seen"
  else
    fail "$1: expected \"$2\", saw \"$seen\""
  fi
}

keys() { xdotool key --delay 30 "$@"; }

read_clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
# own_clipboard TEXT: xclip takes the selection once it has forked into the
# background, so wait until reading it gives TEXT back.
own_clipboard() {
  printf %s "$1" | xclip -i -selection clipboard >/dev/null 2>&1
  local _
  for _ in $(seq 50); do
    [ "$(read_clipboard)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "could not put \"$1\" on the clipboard"
  return 1
}

# wait_for CONDITION-COMMAND SECONDS: polls five times a second.
wait_for() {
  local _
  for _ in $(seq $(($2 * 5))); do
    eval "$1" && return 0
    sleep 0.2
  done
  return 1
}
focused_window() { xdotool getwindowfocus 2>/dev/null; }

# --- 1. the display -----------------------------------------------------------
step="1 display"
if ! DISPLAY=$("$runner" --display 2>"$tmp/display.err"); then
  fail "no X server for the Wine programs: $(cat "$tmp/display.err")"
  summary
fi
export DISPLAY
# The suite's display is shared by its tests; this one runs alone (RUN_SERIAL),
# so a window captioned "Tarvelin" already there is left over from elsewhere.
if [ -n "$(xdotool search --onlyvisible --name '^Tarvelin$' 2>/dev/null)" ]; then
  fail "a window captioned \"Tarvelin\" is already shown on $DISPLAY"
  summary
fi
pass "X server $DISPLAY"

# --- 2. launch and wait for the window ----------------------------------------
step="2 launch"
started=$(now)
"$runner" "$app" >"$tmp/app.out" 2>"$tmp/app.err" &
app_pid=$!
# One xdotool polls on its own connection while this shell watches both.
timeout 30 xdotool search --sync --onlyvisible --name '^Tarvelin$' >"$tmp/search" 2>/dev/null &
search_pid=$!
while kill -0 "$search_pid" 2>/dev/null && kill -0 "$app_pid" 2>/dev/null; do sleep 0.05; done
kill -0 "$app_pid" 2>/dev/null || kill "$search_pid" 2>/dev/null
if ! wait "$search_pid" || [ ! -s "$tmp/search" ]; then
  need_app
  fail "no window captioned \"Tarvelin\" appeared within 30 s"
  summary
fi
main=$(head -n1 "$tmp/search")
pass "X window $main shown $(elapsed "$started") s after launch"

# --- 3. size, place, focus ------------------------------------------------------
step="3 window"
if ! geometry=$(probe window 10000); then
  fail "the probe found no main window: $geometry"
  summary
fi
# outer X Y W H client X Y W H screen W H style S EXSTYLE
read -r _ ox oy ow oh _ cx cy cw ch _ sw sh _ style _ <<<"$geometry"
expect "screen (GetSystemMetrics)" "1024x768" "${sw}x$sh"
expect "outer size (GetWindowRect)" "416x362" "${ow}x$oh"
expect "client size (GetClientRect)" "408x335" "${cw}x$ch"
expect "outer place, centred" "$(((sw - 416) / 2)),$(((sh - 362) / 2))" "$ox,$oy"
# Not resizable by the maximise box: WS_MAXIMIZEBOX (0x10000) off, the
# minimise box (0x20000) and the system menu (0x80000) on.
expect "maximise box, minimise box, system menu" "0 1 1" \
  "$(((0x$style >> 16) & 1)) $(((0x$style >> 17) & 1)) $(((0x$style >> 19) & 1))"
# Under openbox, Wine's X window is the client area; its place and size on the
# X screen are those Windows reports.
info=$(xwininfo -id "$main")
field() { awk -F: -v k="$1" '$1 ~ k { gsub(/ /, "", $2); print $2 }' <<<"$info"; }
expect "the X window is the client area" "$cx,$cy ${cw}x$ch" \
  "$(field "Absolute upper-left X"),$(field "Absolute upper-left Y") $(field "Width")x$(field "Height")"
expect "caption (_NET_WM_NAME)" '_NET_WM_NAME(UTF8_STRING) = "Tarvelin"' "$(xprop -id "$main" _NET_WM_NAME)"

if wait_for '[ "$(focused_window)" = "$main" ]' 10; then
  pass "the window has the X keyboard focus"
else
  fail "the X focus is on window \"$(focused_window)\", not on $main"
fi
expect_state "at start: aEdit focused, its \"0\" selected" "0|0|0||a|0-1"

# --- 4. typing ------------------------------------------------------------------
# keys typed | the state after. Entering a field by Tab or Shift+Tab selects
# its text; at start aEdit's "0" is selected.
sequence=(
  "1|1|0|0|0.00|a|1-1"
  "BackSpace||0|0|0.00|a|0-0"
  "minus|-|0|0|0.00|a|1-1"
  "1|-1|0|0|0.00|a|2-2"
  "shift+Tab 4|-1|0|4|-2.00 et 2.00|c|1-1"
  "minus|-1|0|4-|-2.00 et 2.00|c|2-2"
  "shift+Tab 3|-1|3|4-|-1.00 et 4.00|b|1-1"
  "shift+Tab BackSpace||3|4-|-1.00 et 4.00|a|0-0"
  "0|0|3|4-|-1.33|a|1-1"
)
n=0
for row in "${sequence[@]}"; do
  n=$((n + 1))
  typed=${row%%|*}
  step="4 typing $n"
  need_app
  # shellcheck disable=SC2086  # the keys are separate words
  keys $typed
  expect_state "$typed" "${row#*|}"
done

# --- 5. tab order ---------------------------------------------------------------
# aEdit -> bEdit -> cEdit and round again; the read-only solutions field is
# not a tab stop. Each field entered has all its text selected.
step="5 tab order"
need_app
tabs=(
  "Tab|0|3|4-|*|b|0-1"
  "Tab|0|3|4-|*|c|0-2"
  "Tab|0|3|4-|*|a|0-1"
  "shift+Tab|0|3|4-|*|c|0-2"
  "shift+Tab|0|3|4-|*|b|0-1"
)
for row in "${tabs[@]}"; do
  keys "${row%%|*}"
  expect_state "${row%%|*}" "${row#*|}"
done
# In bEdit: "1" replaces the "3" (a = 0, b = 1, c = 4 from the "4" before the
# "-" that did not convert).
keys 1
expect_state "bEdit 1" "0|1|4-|-4.00|b|1-1"

# --- 6. keys the coefficient fields drop or act on -----------------------------
# In bEdit holding "1", with "5" on the clipboard. After the key under test,
# End and "7" must show as "17" (or the field's changed text with a "7"), so
# the key has surely been handled; BackSpace takes the "7" away again.
# keys that set up | the key | bEdit after the key
filter_cases=(
  "Home shift+End|ctrl+c|1"  # would copy the selection
  "Home shift+End|ctrl+x|1"  # would cut it
  "End|ctrl+v|1"             # would paste "5"
  "End|Return|1"
  "End|Escape|1"
  "End|e|1"
  "End|comma|1"
  "End|ctrl+BackSpace|1"     # 127, dropped; Wine's own control would delete
  "End 2|ctrl+h|1"           # 8, deletes like BackSpace: takes the "2" away
  "End|ctrl+z|1"             # would undo the last edit
)
for row in "${filter_cases[@]}"; do
  IFS='|' read -r setup key text <<<"$row"
  step="6 key: $key"
  need_app
  own_clipboard 5 || continue
  # shellcheck disable=SC2086
  keys $setup
  keys "$key"
  keys End 7
  expect_state "bEdit after $key, then 7" "0|${text}7|4-|*|b|*"
  expect "clipboard after $key" "5" "$(read_clipboard)"
  keys BackSpace
  expect_state "BackSpace" "0|$text|4-|*|b|*"
  # Put a changed field back, so that one fault shows in one case only.
  if [ "$(probe state)" != "0|1|4-|-4.00|b|1-1" ]; then
    keys Home shift+End 1
    probe wait "0|1|4-|-4.00|b|1-1" 10000 >/dev/null || fail "could not put bEdit back to 1"
  fi
done

# --- 7. a paste that overflows, and the error box --------------------------------
step="7 overflow: paste 1e400 into bEdit"
need_app
own_clipboard "1e400"
keys Home shift+End shift+Insert  # Shift+Insert pastes; the paste is not filtered
box=""
if box=$(probe box 10000); then
  IFS='|' read -r caption message buttons owned enabled ok_at <<<"$box"
  expect "the box's caption" "Tarvelin" "$caption"
  expect "the box's text" "Floating point overflow." "$message"
  expect "the box's buttons" "OK" "$buttons"
  expect "owned by the main window" "owned" "$owned"
  expect "the main window is disabled while the box is up (modal)" "main disabled" "$enabled"
  box_x=""
  box_focused() {
    box_x=$(xdotool search --onlyvisible --name '^Tarvelin$' 2>/dev/null | grep -vx "$main" | head -n1)
    [ -n "$box_x" ] && [ "$(focused_window)" = "$box_x" ]
  }
  if wait_for box_focused 5; then
    pass "the box has the X keyboard focus"
  else
    fail "the X focus is on \"$(focused_window)\", not on the box \"$box_x\""
  fi
  # A click and a key aimed at aEdit are lost while the box is up; Return
  # then closes the box.
  xdotool mousemove --window "$main" 248 97 click 1
  keys 9 Return
  if out=$(probe nobox 10000); then pass "Return closed the box"; else fail "after Return: $out"; fi
else
  fail "no error box within 10 s: $box"
fi

step="7 after the box"
need_app
# bEdit keeps what was pasted and has the focus back; the solutions are those
# from before the overflow; aEdit did not get the 9.
expect_state "the field has the focus again" "0|1e400|4-|-4.00|b|5-5"
keys BackSpace
expect_state "typing goes on in bEdit: BackSpace" "0|1e40|4-|0.00|b|4-4"

step="7 a second overflow, closed with a click"
keys 0
if box=$(probe box 10000); then
  IFS='|' read -r caption message _ _ _ ok_at <<<"$box"
  expect "the box's caption and text" "Tarvelin|Floating point overflow." "$caption|$message"
  read -r ok_x ok_y <<<"$ok_at"
  xdotool mousemove "$ok_x" "$ok_y" click 1
  if out=$(probe nobox 10000); then pass "a click on OK at ($ok_x, $ok_y) closed the box"; else fail "after the click: $out"; fi
else
  fail "no error box within 10 s: $box"
fi
need_app
expect_state "bEdit has the focus again" "0|1e400|4-|0.00|b|5-5"
keys BackSpace BackSpace BackSpace BackSpace BackSpace 2
expect_state "typing goes on in bEdit: 2" "0|2|4-|-2.00|b|1-1"

# --- 8. closing -------------------------------------------------------------------
step="8 close"
need_app
expect "one window left" "$main" "$(xdotool search --onlyvisible --name '^Tarvelin$' 2>/dev/null)"
closed=$(now)
keys alt+F4
if wait_for '! kill -0 "$app_pid" 2>/dev/null' 10; then
  wait "$app_pid"
  status=$?
  app_pid=""
  expect "exit code after Alt+F4 (ended in $(elapsed "$closed") s)" 0 "$status"
else
  fail "the program still runs 10 s after Alt+F4"
fi
for log in app.out app.err probe.err; do
  if [ -s "$tmp/$log" ]; then
    echo "      $log:"
    sed 's/^/      /' "$tmp/$log"
  fi
done

summary
