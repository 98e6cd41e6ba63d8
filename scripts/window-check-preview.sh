# The preview dock under the real window: sourced by window-check.sh, whose
# helpers (start, stop, key, check, shot) and $work, $app, $window it uses.
# Under set -e: every test result is collected in a variable, never left as
# the status of a failing last command.

# Waits up to $2 tenths of a second for `$1` to succeed.
wait_until() {
  local tries=$2
  while [ "$tries" -gt 0 ]; do
    eval "$1" && return 0
    sleep 0.1; tries=$((tries - 1))
  done
  return 1
}
window_width() { xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p'; }
# The preview's own top-level window (one the window manager manages), when it floats.
preview_window() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$app" --name '^Preview' 2>/dev/null); do
    xprop -id "$w" WM_STATE 2>/dev/null | grep -q Normal && { echo "$w"; return 0; }
  done
  return 0
}

# 1. F5 docks the preview beside the outline: the main window grows to make
# room and no window of its own appears.
cp samples/demo.wad "$work/levels/demo.wad"
start "$work/levels" demo.wad
narrow=$(window_width)
key F5
grown=0
wait_until '[ "$(window_width)" -gt "$narrow" ]' 50 || grown=1
shot preview-docked
[ -z "$(preview_window)" ] || grown=1
check "F5 docks the preview in the main window" $grown "width $narrow -> $(window_width), own window '$(preview_window)'"

# 2. A double-click on the dock's title floats it; Esc in it closes it.
# The title runs along the dock's top, right of where the outline ended
# before the dock came; a menu bar above it shifts it down.
floated=1
for dy in 4 10 16 22 28 34 40 46 52 58; do
  xdotool mousemove --window "$window" $((narrow + 40)) "$dy" click --repeat 2 --delay 80 1
  if wait_until '[ -n "$(preview_window)" ]' 10; then floated=0; break; fi
done
check "a double-click on the dock's title floats the preview" $floated "no window named Preview"
if [ "$floated" -eq 0 ]; then
  floating=$(preview_window)
  # It floats where it was docked: moved aside, the outline shows behind it.
  xdotool windowmove --sync "$floating" 200 150
  xdotool windowactivate --sync "$floating"
  shot preview-floating
  key Escape
  closed=0
  wait_until '[ -z "$(preview_window)" ]' 30 || closed=1
  check "Esc closes the floating preview" $closed "window $floating still shown"
fi
stop
