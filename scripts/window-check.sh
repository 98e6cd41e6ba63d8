#!/usr/bin/env bash
# Drives the real window under Xvfb with a window manager, as a user would:
# keyboard focus, the file dialogs and the keys that offscreen tests cannot
# show. Needs a build with the window (./scripts/test.sh makes one in build/).
#   ./scripts/window-check.sh [BUILD_DIR]   (screenshots go to $SHOTS, default a temporary folder)
# DISPLAY_NUMBER picks the X display (default 91).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
program="$root/$build/ui/pellomar"
[ -x "$program" ] || { echo "window-check: no $program; build first" >&2; exit 1; }
display=":${DISPLAY_NUMBER:-91}"
work=$(mktemp -d)
# What the window remembers (view modes, places) goes to a scratch folder.
export XDG_CONFIG_HOME="$work/config"
shots=${SHOTS:-$work/shots}
mkdir -p "$shots"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work/levels" "$work/elsewhere" "$work/large.wad" "$work/over-budget.wad" "$work/objects"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

failures=0
check() { # check NAME CONDITION-RESULT(0/1) DETAIL
  if [ "$2" -eq 0 ]; then echo "ok   $1"; else echo "FAIL $1: $3"; failures=$((failures + 1)); fi
}

# Starts the window in folder $1 with the arguments after it; sets $window.
start() {
  local folder=$1; shift
  (cd "$folder" && exec "$program" "$@") >"$work/window.log" 2>&1 &
  app=$!
  pids+=($app)
  window=$(xdotool search --sync --onlyvisible --pid "$app" --name '^Pellomar v1.0$' | head -1)
  xdotool windowactivate --sync "$window"
  sleep 0.3
}
stop() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}
key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
# What the window's Ctrl+C copies: the selected line. Fails when the window
# does not answer within $1 seconds.
copied() {
  # xclip stays behind to serve the clipboard: it must not hold this output open.
  printf 'nothing copied' | xclip -selection clipboard >/dev/null 2>&1
  xdotool key --clearmodifiers ctrl+c
  local waited=0
  while [ "$waited" -lt "${1:-20}" ]; do
    local text
    text=$(timeout 1 xclip -o -selection clipboard 2>/dev/null || true)
    if [ -n "$text" ] && [ "$text" != "nothing copied" ]; then printf '%s' "$text"; return 0; fi
    sleep 0.1; waited=$((waited + 1))
  done
  printf 'no answer'
}
shot() { import -window root "$shots/$1.png"; }

# 1. A relative path from another folder; Ctrl+S and Enter save into the WAD's own folder.
mkdir -p "$work/levels" "$work/elsewhere"
cp samples/demo.wad "$work/levels/demo.wad"
before=$(md5sum <"$work/levels/demo.wad")
start "$work/elsewhere" ../levels/demo.wad
shot start
key ctrl+s
shot save-dialog
key Return
sleep 0.5
after=$(md5sum <"$work/levels/demo.wad")
[ "$before" != "$after" ] && [ -z "$(ls -A "$work/elsewhere")" ]
check "Ctrl+S, Enter writes the WAD's own file (its repairs saved)" $? "levels/demo.wad unchanged or a file in the working folder: $(ls -A "$work/elsewhere")"

# 2. F10 then Down moves the selection: the tree has the keys after the rebuild.
key F10
sleep 0.5
key Down
line=$(copied)
[[ "$line" == "Mesh 01: "* ]]
check "F10 then Down selects the line after Mesh 00" $? "copied '$line'"

# ... and after an open through the dialog (F3, Enter on the WAD shown).
key F3
shot open-dialog
key Return
sleep 0.5
key Down
line=$(copied)
[[ "$line" == "Mesh 01: "* ]]
check "F3, Enter, then Down moves the selection" $? "copied '$line'"

# 3. Ctrl+F "Frame 03" Enter, then Esc selects a "Frame 03".
key ctrl+f
xdotool type --delay 30 "Frame 03"
key Return
shot find-bar
key Escape
line=$(copied)
[ "$line" = "Frame 03" ]
check "Ctrl+F Frame 03 Enter Esc selects Frame 03" $? "copied '$line'"

stop

# 4. F8 twice: the two repaired values of the sample (a fresh copy, unsaved).
cp samples/demo.wad "$work/levels/demo.wad"
start "$work/levels" demo.wad
key F8
first=$(copied)
key ctrl+shift+p
shot problems
key F8
second=$(copied)
[ "$first" = "FrameEnd: 76" ] && [[ "$second" == "Mesh 07: (7,"* ]]
check "F8 twice selects the sample's two repaired values" $? "copied '$first' and '$second'"
key ctrl+f
xdotool type --delay 30 "Frame 03"
key Return
shot find-and-problems
stop

# 5. A WAD of over two million outline lines: "*" on "# Frames" leaves the
# window answering Ctrl+C within a second.
python3 - "$work/large.wad" <<'PY'
import struct, sys
animations, keyframes, size = 22000, 5, 10
out = [struct.pack('<i', 129)]
out.append(struct.pack('<i', 0))                      # textures
out.append(struct.pack('<i', 0))                      # texture bitmap
out.append(struct.pack('<ii', 1, 0))                  # one mesh pointer
out.append(struct.pack('<i', 0))                      # mesh data
out.append(struct.pack('<i', animations))
for a in range(animations):
    out.append(struct.pack('<iBBHHHHHHHHHHHHHHHHH', a * keyframes * size * 2, 1, size, a % 40,
                           0, 0, 0, 0, 0, 0, 0, 0, 0, keyframes - 2, 0, 0, 0, 0, 0, 0))
out.append(struct.pack('<i', 0) * 3)                  # state changes, dispatches, commands
out.append(struct.pack('<i', 0))                      # mesh tree
words = animations * keyframes * size
out.append(struct.pack('<i', words))
frame = [0xFFCE, 50, 0xFF9C, 0, 0xFFD8, 40, 0, 0xFFA6, 0, 0x4000]
out.append(struct.pack('<%dH' % size, *frame) * (animations * keyframes))
out.append(struct.pack('<iIHHIIh', 1, 0, 1, 0, 0, 0, 0))  # one movable
out.append(struct.pack('<i', 0))                      # static meshes
open(sys.argv[1], 'wb').write(b''.join(out))
PY
start "$work" large.wad
key ctrl+f
xdotool type --delay 30 "# Frames"
key Escape
line=$(copied)
[[ "$line" == "# Frames: "* ]]
check "Ctrl+F finds # Frames in the large WAD" $? "copied '$line'"
started=$(date +%s%N)
xdotool key --clearmodifiers asterisk
line=$(copied 10)
elapsed=$((($(date +%s%N) - started) / 1000000))
shot large-expanded
[[ "$line" == "# Frames: "* ]] && [ "$elapsed" -lt 1000 ]
check "* on # Frames leaves the window answering Ctrl+C within a second (${elapsed} ms)" $? "copied '$line'"
stop

# 6. A 214-byte WAD whose outline would take 95 MiB, over the budget: the
# error box offers "Open anyway". Cancel leaves the tree empty; Shift+Tab to
# "Open anyway" and Space builds the outline.
python3 - "$work/over-budget.wad" <<'PY'
import struct, sys
out = [struct.pack('<i', 129), struct.pack('<i', 0), struct.pack('<i', 0)]  # version, textures, bitmap
out.append(struct.pack('<ii', 1, 0))                  # one mesh pointer
out.append(struct.pack('<i', 0))                      # mesh data
out.append(struct.pack('<i', 3))                      # three animations of 65535 keyframes listing the same words
for a in range(3):
    out.append(struct.pack('<iBBHHHHHHHHHHHHHHHHH', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 65534, 0, 0, 0, 0, 0, 0))
out.append(struct.pack('<i', 0) * 4)                  # state changes, dispatches, commands, mesh tree
frame = [0xFFCE, 50, 0xFF9C, 0, 0xFFD8, 40, 0, 0xFFA6, 0, 0x4000]
out.append(struct.pack('<i', len(frame)) + struct.pack('<%dH' % len(frame), *frame))
out.append(struct.pack('<iIHHIIh', 1, 0, 1, 0, 0, 0, 0))  # one movable
out.append(struct.pack('<i', 0))                      # static meshes
open(sys.argv[1], 'wb').write(b''.join(out))
PY
main_window() { # activates the main window once the error box is gone
  sleep 1
  window=$(xdotool search --sync --onlyvisible --pid "$app" --name '^Pellomar v1.0$' | head -1)
  xdotool windowactivate --sync "$window"
  sleep 0.3
}
start "$work" over-budget.wad
shot over-budget
key Escape
main_window
line=$(copied 5)
[ "$line" = "no answer" ]
check "Cancel in the over-budget box leaves the outline unbuilt" $? "copied '$line'"
stop
start "$work" over-budget.wad
key shift+Tab
key space
main_window
line=$(copied)
shot over-budget-opened
[ "$line" = "WAD" ]
check "Open anyway in the over-budget box builds the outline" $? "copied '$line'"
stop

# 7. The preview dock, in a file of its own.
source scripts/window-check-preview.sh

# 8. tut1's movable 18: found with Ctrl+F, extracted with Ctrl+E (the save
# dialog proposes movable-018-object-041.wad beside tut1), opened editable,
# rebuilt (F10) and saved (Ctrl+S); then merged back with Ctrl+M into a copy
# of tut1 opened with F3, as a new file: the others pose as in tut1.
tut1="$root/../shared/wads/tut1.wad"
if [ -f "$tut1" ]; then
  cli="$root/$build/cli/pellomar-cli"
  mkdir -p "$work/objects"
  cp "$tut1" "$work/objects/tut1.wad"
  cp "$tut1" "$work/objects/copy.wad"
  extract="$work/objects/movable-018-object-041.wad"
  start "$work/objects" tut1.wad
  key ctrl+f
  xdotool type --delay 30 "Movable 18"
  key Escape
  line=$(copied)
  [ "$line" = "Movable 18" ]
  check "Ctrl+F selects movable 18 of tut1" $? "copied '$line'"
  key ctrl+e
  shot extract-dialog
  key Return
  sleep 1
  [ -f "$extract" ] && "$cli" info "$extract" | grep -q "Editable: yes"
  check "Ctrl+E writes movable 18 alone, an editable WAD" $? "$(ls "$work/objects")"
  written=$(stat -c %Y%N "$extract" 2>/dev/null || true)
  sleep 1
  key F10
  sleep 1
  key ctrl+s
  key Return
  sleep 1
  [ "$(stat -c %Y%N "$extract" 2>/dev/null)" != "$written" ]
  check "the extract opens editable: rebuilt and saved over itself" $? "not saved again"
  key F3
  xdotool type --delay 20 "$work/objects/copy.wad"
  key Return
  sleep 2
  key ctrl+m
  xdotool type --delay 20 "$extract"
  key Return
  sleep 1
  shot merge-choice
  key Return
  sleep 1
  key Return
  sleep 2
  merged="$work/objects/copy-merged.wad"
  shot merged
  same=1
  if [ -f "$merged" ] && "$cli" info "$merged" | grep -q "^MovableCount: 109"; then
    same=0
    for args in "0 103 0" "8 478 0" "100 678 0"; do
      set -- $args
      a=$("$cli" pose "$tut1" --movable "$1" --animation "$2" --frame "$3" 2>&1)
      b=$("$cli" pose "$merged" --movable "$1" --animation "$2" --frame "$3" 2>&1)
      [ "$a" = "$b" ] || same=1
    done
  fi
  cmp -s "$tut1" "$work/objects/copy.wad" || same=1
  check "Ctrl+M merges the extract back into a new file that poses as tut1; the copy is untouched" $same "$(ls "$work/objects")"
  stop
fi


echo "screenshots in $shots"
[ "$failures" -eq 0 ] || { echo "window-check: $failures failed"; exit 1; }
echo "window-check: all passed"
