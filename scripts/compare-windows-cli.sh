#!/usr/bin/env bash
# compare-windows-cli.sh LINUX_CLI WINDOWS_CLI WORK INPUT...
# Runs info, check, check --json, dump, dump --quick, fix, rebuild,
# rebuild --force and export --all of the Linux pellomar-cli and of the Windows one (under
# Wine, with the environment the caller set up) on every input, and fails
# unless both give the same standard output, standard error, exit status and
# written files, byte for byte. Each side works in a folder of its own under
# WORK on copies named alike, so that the messages name the same files; one
# copy sits in a folder and under a name with letters beyond ASCII.
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
work=$3
shift 3
wine=${PELLOMAR_WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
unicode_folder="Ébauches – 名前"

rm -rf "$work"
for side in linux windows; do
  mkdir -p "$work/$side/$unicode_folder"
  for input in "$@"; do cp "$input" "$work/$side/"; done
  cp "$1" "$work/$side/$unicode_folder/Größe.wad"
done

run_side() { # side, command line...
  local side=$1
  shift
  if [ "$side" = linux ]; then "$linux" "$@"; else "$wine" "$windows" "$@"; fi
}

inputs=()
for input in "$@"; do inputs+=("$(basename "$input")"); done
inputs+=("$unicode_folder/Größe.wad")
for side in linux windows; do
  (
    cd "$work/$side"
    n=0
    for f in "${inputs[@]}"; do
      n=$((n + 1))
      r="results/$n"
      mkdir -p "$r"
      echo "$f" > "$r/input"
      set +e
      run_side $side info "$f" > "$r/info.out" 2> "$r/info.err"; echo $? > "$r/info.rc"
      run_side $side check "$f" > "$r/check.out" 2> "$r/check.err"; echo $? > "$r/check.rc"
      run_side $side check --json "$f" > "$r/json.out" 2> "$r/json.err"; echo $? > "$r/json.rc"
      run_side $side dump "$f" > "$r/dump.out" 2> "$r/dump.err"; echo $? > "$r/dump.rc"
      run_side $side dump --quick "$f" -o "$r/dumpq.txt" > "$r/dumpq.out" 2> "$r/dumpq.err"; echo $? > "$r/dumpq.rc"
      run_side $side fix "$f" -o "$r/fix.wad" > "$r/fix.out" 2> "$r/fix.err"; echo $? > "$r/fix.rc"
      run_side $side rebuild "$f" -o "$r/rebuild.wad" > "$r/rebuild.out" 2> "$r/rebuild.err"; echo $? > "$r/rebuild.rc"
      run_side $side rebuild --force "$f" -o "$r/rebuildf.wad" > "$r/rebuildf.out" 2> "$r/rebuildf.err"; echo $? > "$r/rebuildf.rc"
      run_side $side export "$f" --all -o "$r/export" > "$r/export.out" 2> "$r/export.err"; echo $? > "$r/export.rc"
      set -e
    done
  )
done

if ! diff -r "$work/linux/results" "$work/windows/results" > "$work/differences"; then
  echo "pellomar-cli under Wine differs from the Linux build (full list: $work/differences):"
  head -40 "$work/differences"
  exit 1
fi
files=$(find "$work/linux/results" -type f | wc -l)
echo "pellomar-cli under Wine and on Linux agree on ${#inputs[@]} inputs, 9 commands each ($files outputs)"
