#!/usr/bin/env bash
# The program in a Wayland session, as a desktop starts it: a headless weston
# (pixman renderer) with Xwayland, XDG_SESSION_TYPE=wayland, WAYLAND_DISPLAY and
# DISPLAY both set. Checks, at output scale 1 and 2:
#   - the window is a native Wayland one: the compositor shows it and Xwayland
#     has no window of it (a run forced onto X11 shows that this check sees one);
#   - nothing is printed;
#   - its client area is 408 x 335 and fixed (minimum = maximum size), with Qt's
#     decorations drawn around it;
#   - at scale 2 the window is drawn at twice the pixels with the same layout,
#     and with detail finer than a stretched scale-1 picture can have.
# The client area is measured on runs without decorations, whose buffer is the
# client area alone; that picture is then found inside the decorated one.
#   wayland_session.sh PROGRAM
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../missing.sh
. "$here/../missing.sh"

program=$1
for tool in weston weston-screenshooter Xwayland xwininfo convert compare qtpaths6; do
  need_program "$tool" "packages weston, xwayland, x11-utils, imagemagick, qt6-base-dev-tools"
done
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS)
ls "$plugins"/platforms/libqwayland*.so >/dev/null 2>&1 || skip_test "Qt's Wayland platform (package qt6-wayland)"

# ImageMagick 7 (Debian 13) has one "magick" command and deprecates "convert".
if command -v magick >/dev/null; then
  convert() { magick "$@"; }
  compare() { magick compare "$@"; }
  identify() { magick identify "$@"; }
fi

tmp=$(mktemp -d)
weston_pid=""
app_pid=""
cleanup() {
  [ "$BASHPID" = "$$" ] || return 0
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A plain background, no panel and no animations, so that the window is all
# that differs from it.
background='#204060'
cat >"$tmp/weston.ini" <<EOF
[core]
idle-time=0
[shell]
background-color=0xff${background#\#}
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
EOF
# weston 10 (Debian 12) names its back ends by file and has --use-pixman;
# later ones take --backend=headless --renderer=pixman.
if weston --help 2>&1 | grep -q -- '--renderer'; then
  backend=(--backend=headless --renderer=pixman)
else
  backend=(--backend=headless-backend.so --use-pixman)
fi
# Xwayland binds its socket in /tmp/.X11-unix, which only an X server creates.
if [ ! -d /tmp/.X11-unix ]; then mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; fi

export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=tarvelin-$$

# Starts weston on a 640 x 480 logical screen at the given scale (room for the
# window, and small pictures: a screenshot takes seconds at 2048 x 1536); sets DISPLAY
# to its Xwayland.
start_weston() {
  local scale=$1
  : >"$tmp/weston.log"
  # --debug lets weston-screenshooter take pictures.
  weston "${backend[@]}" --width=$((640 * scale)) --height=$((480 * scale)) --scale="$scale" \
    --xwayland --socket="$socket" --config="$tmp/weston.ini" --debug --log="$tmp/weston.log" \
    >"$tmp/weston.out" 2>&1 &
  weston_pid=$!
  local display=""
  for _ in $(seq 200); do
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$tmp/weston.log" | tail -n1)
    [ -n "$display" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$display" ] || [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
    echo "weston did not start:"; cat "$tmp/weston.log" "$tmp/weston.out"; exit 1
  fi
  export DISPLAY=$display
  # The shell's background is drawn once a picture is all of its colour.
  for _ in $(seq 100); do
    shoot "$tmp/empty.png" &&
      [ "$(convert "$tmp/empty.png" -sample 10% -unique-colors -format '%w' info:)" = 1 ] && return 0
    sleep 0.1
  done
  echo "weston's background was not drawn"; exit 1
}

stop_weston() {
  kill "$weston_pid" 2>/dev/null
  wait "$weston_pid" 2>/dev/null
  weston_pid=""
}

# A picture of the whole output, in output pixels.
shoot() {
  rm -f "$tmp"/shot/*
  mkdir -p "$tmp/shot"
  (cd "$tmp/shot" && WAYLAND_DISPLAY=$socket weston-screenshooter >/dev/null 2>&1) || return 1
  mv "$tmp"/shot/*.png "$1" 2>/dev/null
}

# The part of a picture that differs from the background: "WxH+X+Y".
window_box() {
  convert "$1" -fill "$background" -fuzz 0 -trim -format '%wx%h%O' info: 2>/dev/null
}

# Starts the program with the session's environment plus the given variables,
# waits until its window has been drawn and stays the same, and
# leaves that picture in $tmp/$name.png and its output in $tmp/$name.out/.err.
run_program() {
  local name=$1; shift
  env XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$socket" LC_ALL=C.UTF-8 "$@" "$program" \
    >"$tmp/$name.out" 2>"$tmp/$name.err" &
  app_pid=$!
  local previous="$tmp/$name.previous.png" same=0
  rm -f "$previous"
  for _ in $(seq 150); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"
      echo "$name: the program ended (status $?) without a window; its output:"
      cat "$tmp/$name.out" "$tmp/$name.err"
      app_pid=""
      return 1
    fi
    sleep 0.2
    shoot "$tmp/$name.png" || continue
    # Four pictures alike in a row, over a second or more, and not the empty
    # screen: the window is drawn, and activated (which redraws its title bar
    # and its selection).
    if cmp -s "$previous" "$tmp/$name.png" && ! cmp -s "$tmp/empty.png" "$tmp/$name.png"; then
      same=$((same + 1))
    else
      same=0
    fi
    if [ "$same" -ge 3 ]; then
      convert "$tmp/$name.png" -crop "$(window_box "$tmp/$name.png")" +repage "$tmp/$name.window.png"
      return 0
    fi
    cp "$tmp/$name.png" "$previous"
  done
  echo "$name: no window drawn and steady in 150 pictures"
  return 1
}

end_program() {
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
}

# The names of Xwayland's windows.
x_windows() { xwininfo -root -tree 2>&1; }

size_of() { identify -format '%wx%h' "$1"; }

# The fraction of pixels that differ by more than a fifth of the range from
# their aligned 2 x 2 block's mean: detail that only a picture drawn at twice
# the pixels has. A picture stretched from half its size has next to none.
fine_detail() {
  convert "$1" -colorspace gray \( +clone -filter box -resize 50% -filter point -resize 200% \) \
    -compose difference -composite -threshold 20% -format '%[fx:mean]' info:
}

rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\)).*/\1/'; }

for scale in 1 2; do
  start_weston "$scale"
  echo "scale $scale: weston's Xwayland is $DISPLAY"

  # As a user starts it: decorated, nothing printed, no X window.
  if run_program "decorated$scale"; then
    windows=$(x_windows)
    echo "$windows" | grep -q 'Weston WM' || fail "scale $scale: Xwayland's windows could not be listed: $windows"
    echo "$windows" | grep -q '"Tarvelin' && fail "scale $scale: the program has an Xwayland window: $windows"
    end_program
    for stream in out err; do
      [ -s "$tmp/decorated$scale.$stream" ] && fail "scale $scale: the program printed on std$stream:" \
        "$(cat "$tmp/decorated$scale.$stream")"
    done
    echo "scale $scale: decorated window $(size_of "$tmp/decorated$scale.window.png") in output pixels"
  else
    fail "scale $scale: the decorated window"
  fi

  # The client area alone, and Qt's report of what it asks the compositor for.
  if run_program "bare$scale" QT_WAYLAND_DISABLE_WINDOWDECORATION=1 WAYLAND_DEBUG=client; then
    end_program
    report="$tmp/bare$scale.err"
    size=$(size_of "$tmp/bare$scale.window.png")
    [ "$size" = "$((408 * scale))x$((335 * scale))" ] ||
      fail "scale $scale: client area $size in output pixels, not $((408 * scale))x$((335 * scale))"
    grep -q 'set_min_size(408, 335)' "$report" && grep -q 'set_max_size(408, 335)' "$report" ||
      fail "scale $scale: the window's size is not fixed at 408 x 335: $(grep -E 'set_m(in|ax)_size' "$report")"
    grep -q "set_buffer_scale($scale)" "$report" ||
      fail "scale $scale: the program did not draw at scale $scale: $(grep set_buffer_scale "$report")"
    # Qt's decorations go around the client area: the bare picture lies inside
    # the decorated one, with a margin on every side.
    if [ -f "$tmp/decorated$scale.window.png" ]; then
      # Searched for at scale 1; at scale 2, where a search takes long, it has
      # to be at twice the scale-1 place.
      if [ "$scale" = 1 ]; then
        found=$(compare -metric AE -subimage-search "$tmp/decorated$scale.window.png" \
          "$tmp/bare$scale.window.png" null: 2>&1)
        [[ $found =~ ^0(\ \(0\))?\ @\ ([0-9]+),([0-9]+)$ ]] && place1=(${BASH_REMATCH[2]} ${BASH_REMATCH[3]})
      elif [ -n "${place1:-}" ]; then
        at=$((2 * place1[0])),$((2 * place1[1]))
        convert "$tmp/decorated$scale.window.png" -crop "816x670+${at/,/+}" +repage "$tmp/inside.png"
        found="$(compare -metric AE "$tmp/inside.png" "$tmp/bare$scale.window.png" null: 2>&1) @ $at"
      else
        found="no place found at scale 1"
      fi
      echo "scale $scale: the client area inside the decorated window: $found"
      read -r wide high < <(size_of "$tmp/decorated$scale.window.png" | tr x ' ')
      # Versions 7 of ImageMagick add the normalised count: "0 (0) @ 3,30".
      if [[ $found =~ ^0(\ \(0\))?\ @\ ([0-9]+),([0-9]+)$ ]]; then
        left=${BASH_REMATCH[2]} top=${BASH_REMATCH[3]}
        right=$((wide - left - 408 * scale)) bottom=$((high - top - 335 * scale))
        [ "$left" -gt 0 ] && [ "$top" -gt 0 ] && [ "$right" -gt 0 ] && [ "$bottom" -gt 0 ] ||
          fail "scale $scale: no decoration on every side (left $left, top $top, right $right, bottom $bottom)"
      else
        fail "scale $scale: the client area is not found unchanged in the decorated window ($found)"
      fi
    fi
  else
    fail "scale $scale: the window without decorations"
  fi

  if [ "$scale" = 1 ]; then
    # The same program forced onto X11 does show up in Xwayland: the check
    # above can see a window there.
    if run_program x11 QT_QPA_PLATFORM=xcb; then
      x_windows | grep -q '"Tarvelin' || fail "a window on Xwayland is not seen by xwininfo: $(x_windows)"
      end_program
    else
      fail "the program on Xwayland"
    fi
  fi
  stop_weston
done

# Scale 2 against scale 1: the same layout at twice the pixels, and sharp.
if [ -f "$tmp/bare1.window.png" ] && [ -f "$tmp/bare2.window.png" ]; then
  convert "$tmp/bare2.window.png" -filter box -resize 50% "$tmp/halved.png"
  layout=$(rmse "$tmp/halved.png" "$tmp/bare1.window.png")
  # A shift of the scale-1 picture by one pixel measures about 0.1 against it.
  echo "scale 2 halved against scale 1: RMSE $layout (at most 0.09)"
  awk -v e="$layout" 'BEGIN { exit !(e < 0.09) }' || fail "scale 2 is not the scale-1 layout (RMSE $layout)"
  native=$(fine_detail "$tmp/bare2.window.png")
  stretched=0
  for filter in point triangle lanczos; do
    convert "$tmp/bare1.window.png" -filter "$filter" -resize 200% "$tmp/stretched.png"
    detail=$(fine_detail "$tmp/stretched.png")
    echo "fine detail of scale 1 stretched ($filter): $detail"
    stretched=$(awk -v a="$stretched" -v b="$detail" 'BEGIN { print (b > a ? b : a) }')
  done
  echo "fine detail at scale 2: $native (more than 3 x $stretched and 0.005)"
  awk -v n="$native" -v s="$stretched" 'BEGIN { exit !(n > 3 * s && n > 0.005) }' ||
    fail "scale 2 has no more detail than a stretched scale-1 picture ($native against $stretched)"
fi

[ "$failures" -eq 0 ] && echo "PASS: native Wayland window at scales 1 and 2"
exit $((failures > 0))
