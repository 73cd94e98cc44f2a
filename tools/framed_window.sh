# What both window pictures do once the window is shown (sourced by
# tools/screenshot_x11.sh and tools/screenshot_wine.sh):
#   type_equation_and_grab WINDOW OUTPUT
# types a = 1, b = -3, c = 2 ("2.00 et 1.00") into the window, then writes the
# window with its frame to OUTPUT. Needs xdotool, xwininfo, xprop and
# ImageMagick's import.
type_equation_and_grab() {
  local window=$1 out=$2 info X Y WIDTH HEIGHT left right top bottom
  sleep 0.5
  xdotool type --delay 30 1
  xdotool key Tab
  xdotool type --delay 30 -- -3
  xdotool key Tab
  xdotool type --delay 30 2
  sleep 0.5
  # The frame: the client window's place (xwininfo's absolute corner; xdotool's
  # counts the frame twice under openbox) less the window manager's frame
  # extents.
  info=$(xwininfo -id "$window")
  X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  WIDTH=$(awk '/Width:/ {print $2}' <<<"$info")
  HEIGHT=$(awk '/Height:/ {print $2}' <<<"$info")
  read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
  import -window root -crop "$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))" +repage "$out"
}
