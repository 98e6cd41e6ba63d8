#!/usr/bin/env bash
# Drives the real window under Xvfb with a window manager, as a user would:
# keyboard focus, the file dialogs and the keys that offscreen tests cannot
# show. Needs a build with the window (./scripts/test.sh makes one in build/).
#   ./scripts/window-check.sh [BUILD_DIR]   (screenshots go to $SHOTS, default a temporary folder)
# DISPLAY_NUMBER picks the X display (default 91), SCREEN_SIZE its size (default 1600x1000).
set -uo pipefail # a failing step is reported by its check, and the rest still run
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

size=${SCREEN_SIZE:-1600x1000}
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
# Every wait below polls for what it expects, up to a timeout: a loaded
# machine makes the check slower, never wrong.
wait_for() { # wait_for SECONDS COMMAND...: true once COMMAND succeeds
  local seconds=$1; shift
  local deadline=$(($(date +%s) + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
wait_for 10 xdpyinfo || { echo "window-check: no X display" >&2; exit 1; }
openbox >/dev/null 2>&1 &
pids+=($!)
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window'

failures=0
check() { # check NAME CONDITION-RESULT(0/1) DETAIL
  if [ "$2" -eq 0 ]; then echo "ok   $1"; else echo "FAIL $1: $3"; failures=$((failures + 1)); fi
}

# The window of the program whose title matches $1 (a regular expression):
# the main window ("demo.wad* — Pellomar v1.0") or one of its boxes and
# dialogs ("Pellomar v1.0", "Save As"...).
find_window() { xdotool search --onlyvisible --pid "$app" --name "$1" 2>/dev/null | tail -1; }
await_window() { # await_window REGEX [SECONDS]: sets $found, activates it
  wait_for "${2:-20}" sh -c "xdotool search --onlyvisible --pid $app --name '$1'" ||
    { echo "window-check: no window '$1' within ${2:-20} s" >&2; return 1; }
  found=$(find_window "$1")
  xdotool windowactivate --sync "$found" >/dev/null 2>&1 || true
  wait_for 5 sh -c "[ \"\$(xdotool getactivewindow)\" = $found ]"
}
gone_window() { wait_for "${2:-20}" sh -c "! xdotool search --onlyvisible --pid $app --name '$1'"; }
title() { xdotool getwindowname "$window" 2>/dev/null; }

# Starts the window in folder $1 with the arguments after it; sets $window.
start() {
  local folder=$1; shift
  (cd "$folder" && exec "$program" "$@") >"$work/window.log" 2>&1 &
  app=$!
  pids+=($app)
  await_window "$main_title" 60
  window=$found
}
stop() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}
key() { xdotool key --clearmodifiers "$@"; }
# What the window's Ctrl+C copies: the selected line. Waits up to $1 seconds
# for the window to answer (it answers once it has done the keys before).
copied() {
  # xclip stays behind to serve the clipboard: it must not hold this output open.
  printf 'nothing copied' | xclip -selection clipboard >/dev/null 2>&1
  xdotool key --clearmodifiers ctrl+c
  local deadline=$(($(date +%s) + ${1:-20})) polls=0
  while [ "$(date +%s)" -lt "$deadline" ]; do
    local text
    text=$(timeout 1 xclip -o -selection clipboard 2>/dev/null || true)
    if [ -n "$text" ] && [ "$text" != "nothing copied" ]; then printf '%s' "$text"; return 0; fi
    sleep 0.05
    # A busy window drops the keys it gets; ask again now and then.
    polls=$((polls + 1))
    [ $((polls % 20)) -ne 0 ] || xdotool key --clearmodifiers ctrl+c
  done
  printf 'no answer'
}
# find_line TEXT GLOB: Ctrl+F TEXT, Enter, Esc; the search runs between
# events over every line, so wait until the selected line matches GLOB.
find_line() {
  key ctrl+f
  xdotool type --delay 20 "$1"
  key Return Escape
  copied_matching "$2"
}
changed() { [ "$(md5sum <"$1")" != "$2" ]; } # changed FILE OLD-MD5
# await_title REGEX [SECONDS]: until the main window's title matches REGEX.
await_title() { wait_for "${2:-20}" sh -c "xdotool getwindowname $window | grep -q '$1'"; }
# copied_matching GLOB [SECONDS]: what Ctrl+C copies, once it matches GLOB
# (the find bar moves the selection between events).
copied_matching() {
  local deadline=$(($(date +%s) + ${2:-30})) line
  while [ "$(date +%s)" -lt "$deadline" ]; do
    line=$(copied 5)
    # shellcheck disable=SC2053
    [[ "$line" == $1 ]] && break
  done
  printf '%s' "$line"
}
shot() { import -window root "$shots/$1.png"; }

# The window answers once it takes keys again (after a load, a rebuild, a build).
ready() { [ "$(copied "${1:-30}")" != "no answer" ]; }
main_title='wad.* Pellomar v1.0$'  # "demo.wad — Pellomar v1.0", "demo.wad* — ..."
box_title='^Pellomar v1.0$'        # the error and question boxes
export XDG_CONFIG_HOME="$work/config" # what the window remembers stays in this run

# 1. A relative path from another folder; Ctrl+S and Enter save into the WAD's own folder.
mkdir -p "$work/levels" "$work/elsewhere"
cp samples/demo.wad "$work/levels/demo.wad"
before=$(md5sum <"$work/levels/demo.wad")
start "$work/elsewhere" ../levels/demo.wad
shot start
[[ "$(title)" == "demo.wad* "*"Pellomar v1.0" ]]
check "the title names the file and marks the repairs not yet saved" $? "title '$(title)'"
key ctrl+s
await_window 'Save'
shot save-dialog
key Return
wait_for 20 changed "$work/levels/demo.wad" "$before"
[ -z "$(ls -A "$work/elsewhere")" ]
check "Ctrl+S, Enter writes the WAD's own file (its repairs saved)" $? "levels/demo.wad unchanged or a file in the working folder: $(ls -A "$work/elsewhere")"
wait_for 10 sh -c "xdotool getwindowname $window | grep -q '^demo.wad [^*]'"
check "after the save the title has no mark" $? "title '$(title)'"
cp "$work/levels/demo.wad" "$work/levels/clean.wad"

# 2. F10 then Down moves the selection: the tree has the keys after the rebuild.
# The mark means that Save would write other bytes than the file's: after a
# rebuild that re-packs nothing (the command line's rebuild of the saved file
# gives its very bytes) the title stays unmarked.
"$root/$build/cli/pellomar-cli" rebuild "$work/levels/demo.wad" -o "$work/rebuilt.wad" 2>/dev/null
key F10
if cmp -s "$work/rebuilt.wad" "$work/levels/demo.wad"; then
  ready
  [[ "$(title)" == "demo.wad "*"Pellomar v1.0" ]]
  check "after a rebuild that re-packs nothing the title has no mark" $? "title '$(title)'"
else
  wait_for 20 sh -c "xdotool getwindowname $window | grep -q '^demo.wad\*'"
  check "after a rebuild the title has the mark" $? "title '$(title)'"
fi
ready
key Down
line=$(copied)
[[ "$line" == "Mesh 01: "* ]]
check "F10 then Down selects the line after Mesh 00" $? "copied '$line'"

# ... and after an open through the dialog (F3; the rebuild not saved is asked
# about first: Enter saves it over the open file; Enter opens the WAD shown).
key F3
await_window "$box_title"
shot unsaved-question
key Return
await_window 'Save'
key Return
await_window 'Open'
shot open-dialog
key Return
ready
key Down
line=$(copied)
[[ "$line" == "Mesh 01: "* ]]
check "F3, Save, Enter, then Down moves the selection" $? "copied '$line'"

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

# 4. F8 from the selected line, the mesh tree's first mesh (a fresh copy of
# the sample, unsaved): the repaired nesting flag, then round to the top, the
# unused texture entry and the short bitmap, then the repaired FrameEnd.
cp samples/demo.wad "$work/levels/demo.wad"
start "$work/levels" demo.wad
ready
key F8
first=$(copied)
key ctrl+shift+p
shot problems
key F8
key F8
key F8
second=$(copied)
[[ "$first" == "Mesh 07: (7,"* ]] && [ "$second" = "FrameEnd: 76" ]
check "F8 selects the sample's repaired values, the texture findings between them" $? "copied '$first' and '$second'"
key ctrl+f
xdotool type --delay 30 "Frame 03"
key Return
shot find-and-problems

# 5. Nothing lost: Save As over another file asks, and Cancel keeps it; F4
# over a notes file asks; closing with changes not saved asks.
printf 'another file' >"$work/levels/other.wad"
printf 'my notes\n' >"$work/levels/demo.txt"
key Escape
key ctrl+s
await_window 'Save'
key ctrl+a
xdotool type --delay 10 "$work/levels/other.wad"
key Return
await_window "$box_title"
shot replace-question
key Escape
gone_window "$box_title"
[ "$(cat "$work/levels/other.wad")" = 'another file' ]
check "Save As over another WAD asks, and Cancel keeps it" $? "other.wad holds $(head -c 20 "$work/levels/other.wad" | od -c | head -1)"
await_window "$main_title"
key F4
await_window "$box_title"
key Escape
gone_window "$box_title"
[ "$(cat "$work/levels/demo.txt")" = 'my notes' ]
check "F4 over a .txt the window did not write asks, and Cancel keeps it" $? "demo.txt changed"
await_window "$main_title"
key ctrl+q
await_window "$box_title"
shot close-question
key Escape
gone_window "$box_title"
[ -n "$(find_window "$main_title")" ]
check "closing with the repairs not saved asks, and Cancel keeps the window" $? "the window is gone"
stop

# 6. A failed open keeps the WAD shown: an empty file gives the error box,
# and the window still shows clean.wad.
: >"$work/levels/empty.wad"
start "$work/levels" clean.wad
ready
key F3
await_window 'Open'
key ctrl+a
xdotool type --delay 10 "$work/levels/empty.wad"
key Return
await_window "$box_title"
shot failed-open
key Escape
gone_window "$box_title"
ready
line=$(copied)
[[ "$(title)" == "clean.wad "*"Pellomar v1.0" ]] && [[ "$line" == "Mesh 00"* ]]
check "a failed open keeps the WAD shown" $? "title '$(title)', copied '$line'"
stop

# 7. tut1's full outline: View > Full Outline (Ctrl+Shift+L) shows all of its
# 233,318 lines (Copy Subtree of the root copies them), and the find bar
# reaches into its keyframes. Screenshots at this size and at scale factor 2.
tut1="$root/../shared/wads/tut1.wad"
if [ -f "$tut1" ]; then
  start "$work" "$tut1"
  ready 60
  key ctrl+shift+l
  ready 60
  key Home
  printf 'nothing copied' | xclip -selection clipboard >/dev/null 2>&1
  key shift+F10
  key s # Copy &Subtree
  wait_for 60 sh -c "[ \"\$(timeout 5 xclip -o -selection clipboard | head -c 3)\" = WAD ]"
  lines=$(timeout 10 xclip -o -selection clipboard | wc -l)
  [ "$lines" -eq 233318 ]
  check "tut1's full outline shows 233,318 lines" $? "Copy Subtree of the root copied $lines lines"
  line=$(find_line 'Z=022' 'Mesh *Z=022')
  [[ "$line" == "Mesh "*"Z=022" ]]
  check "Ctrl+F finds text in tut1's keyframes" $? "copied '$line'"
  key ctrl+shift+p F5 # the problems list and the docked preview
  ready
  shot tut1-full-outline
  stop
  export QT_SCALE_FACTOR=2
  start "$work" "$tut1"
  ready 60
  key F5
  ready
  shot tut1-scale-2
  stop
  unset QT_SCALE_FACTOR
else
  echo "skip tut1's full outline: $tut1 not found"
fi

# 8. A WAD of over two million outline lines: "*" on "# Frames" leaves the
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
ready 60
line=$(find_line "# Frames" '# Frames: *')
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

# 9. A WAD whose outline is over the work budget: 24 animations listing the
# same twelve words 10,000 times each, some 3.4 million lines and 70 MiB in
# the store from a file of 1.3 KiB (the budget: 64 MiB, or 256 times the
# file). Opening it asks first; Cancel builds no outline (the WAD is shown
# empty, the problems list says why) and the window takes keys; "Open
# anyway" outlines it.
python3 - "$work/over-budget.wad" <<'PY'
import struct, sys
out = [struct.pack('<i', 129)]
out.append(struct.pack('<i', 0))                      # textures
out.append(struct.pack('<i', 0))                      # texture bitmap
out.append(struct.pack('<4i', 3, 0, 64, 128))         # three mesh pointers
mesh = bytes(16) + b'\x11' * 48                       # an empty mesh in a 64-byte slot
out.append(struct.pack('<i', 96) + mesh * 3)          # mesh data, counted in words
animations = 24
out.append(struct.pack('<i', animations))
for a in range(animations):                           # each frames 0 to 9999 at rate 1 from word 0
    out.append(struct.pack('<iBBHHHHHHHHHHHHHHHHH', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9999, 0, 0, 0, 0, 0, 0))
out.append(struct.pack('<i', 0) * 3)                  # state changes, dispatches, commands
out.append(struct.pack('<9i', 8, 0, 0, 100, 0, 2, 0, 200, 0))  # mesh tree: two links
out.append(struct.pack('<i12H', 12, *[0x4000] * 12))  # frames
out.append(struct.pack('<iIHHIIh', 1, 0, 3, 0, 0, 0, 0))  # one movable of three meshes
out.append(struct.pack('<i', 0))                      # static meshes
open(sys.argv[1], 'wb').write(b''.join(out))
PY
start "$work/levels" clean.wad
ready
key F3
await_window 'Open'
key ctrl+a
xdotool type --delay 10 "$work/over-budget.wad"
key Return
await_window "$box_title"
shot over-budget-question
key Escape # Cancel, the default
gone_window "$box_title"
await_title '^over-budget\.wad [^*]' && [ "$(copied 3)" = "no answer" ]
check "over the budget asks, and Cancel builds no outline" $? "title '$(title)'"
key F3
await_window 'Open'
check "after Cancel the window takes keys (F3 opens the dialog)" $? "no Open dialog"
key ctrl+a
xdotool type --delay 10 "$work/over-budget.wad"
key Return
await_window "$box_title"
key Tab space # from Cancel to "Open anyway"
gone_window "$box_title"
line=$(copied 60)
[[ "$(title)" == "over-budget.wad "*"Pellomar v1.0" ]] && [[ "$line" == "Mesh 00"* ]]
check "\"Open anyway\" outlines the WAD over the budget" $? "title '$(title)', copied '$line'"
shot over-budget-opened
stop

# 10. The preview dock, in a file of its own.
source scripts/window-check-preview.sh

# 11. tut1's movable 18: found with Ctrl+F, extracted with Ctrl+E (the save
# dialog proposes movable-018-object-041-BADDY_1.wad beside tut1), opened editable,
# rebuilt (F10) and saved (Ctrl+S); then merged back with Ctrl+M into a copy
# of tut1 opened with F3, as a new file: the others pose as in tut1. Each
# step waits for what the one before shows: a dialog, the title, a file.
tut1="$root/../shared/wads/tut1.wad"
if [ -f "$tut1" ]; then
  cli="$root/$build/cli/pellomar-cli"
  mkdir -p "$work/objects"
  cp "$tut1" "$work/objects/tut1.wad"
  cp "$tut1" "$work/objects/copy.wad"
  extract="$work/objects/movable-018-object-041-BADDY_1.wad"
  start "$work/objects" tut1.wad
  ready 60
  key ctrl+f
  xdotool type --delay 30 "Movable 18"
  key Escape
  line=$(copied_matching 'Movable 18')
  [ "$line" = "Movable 18" ]
  check "Ctrl+F selects movable 18 of tut1" $? "copied '$line'"
  key ctrl+e
  await_window 'Save'
  shot extract-dialog
  key Return
  # The extract, once written, is opened in its place.
  await_title '^movable-018-object-041-BADDY_1\.wad [^*]' 60
  [ -f "$extract" ] && "$cli" info "$extract" | grep -q "Editable: yes"
  check "Ctrl+E writes movable 18 alone, an editable WAD" $? "$(ls "$work/objects"), title '$(title)'"
  written=$(stat -c %y "$extract" 2>/dev/null || true) # to the nanosecond
  ready
  key F10
  await_title '^movable-018-object-041-BADDY_1\.wad\*'
  key ctrl+s
  await_window 'Save'
  key Return
  wait_for 20 sh -c "[ \"\$(stat -c %y '$extract')\" != '$written' ]" &&
    await_title '^movable-018-object-041-BADDY_1\.wad [^*]'
  check "the extract opens editable: rebuilt and saved over itself" $? "not saved again, title '$(title)'"
  key F3
  await_window 'Open'
  key ctrl+a
  xdotool type --delay 20 "$work/objects/copy.wad"
  key Return
  await_title '^copy\.wad ' 60
  ready 60
  key ctrl+m
  await_window 'Open'
  key ctrl+a
  xdotool type --delay 20 "$extract"
  key Return
  await_window 'Merge Objects from WAD'
  shot merge-choice
  key Return
  await_window 'Save'
  key Return
  merged="$work/objects/copy-merged.wad"
  await_title '^copy-merged\.wad ' 60
  ready 60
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
