#!/usr/bin/env bash
# What a newcomer does first, on a fresh clone of the committed tree: run.sh
# (under Xvfb, the window closed once it shows), then test.sh, then
# `cmake --install build` into a staging folder. Checks that test.sh compiles
# none of the sources run.sh compiled, that both programs are installed, and
# that run.sh opened a copy of the sample, not the tracked file. Prints the
# time of each step.
#   ./scripts/first-hour-check.sh [WORK_DIR]   (default: a temporary folder)
# DISPLAY_NUMBER picks the X display (default 92).
set -uo pipefail # a failing step is reported by its check, and the rest still run
cd "$(dirname "$0")/.."
root=$PWD
work=${1:-$(mktemp -d)}
clone=$work/clone
display=":${DISPLAY_NUMBER:-92}"
rm -rf "$clone" && git clone -q "$root" "$clone"
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display XDG_CONFIG_HOME=$work/config
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
failures=0
check() { if [ "$2" -eq 0 ]; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi; }
seconds() { echo $(( $(date +%s) - $1 )); }

cd "$clone"
start=$(date +%s)
./scripts/run.sh >"$work/run.log" 2>&1 &
run=$!
pids+=($run)
# The window shows once the build is done: then it is closed.
shown=1
for _ in $(seq 3600); do
  if xdotool search --onlyvisible --name 'demo.wad' >/dev/null 2>&1; then shown=0; break; fi
  kill -0 "$run" 2>/dev/null || break
  sleep 1
done
# run.sh became the window (exec): ending it closes the window.
kill "$run" 2>/dev/null || true
wait "$run" 2>/dev/null || true
echo "run.sh: $(seconds "$start") s to the window"
check "run.sh showed the window" "$shown"
grep -q "Opening a copy of the sample: " "$work/run.log" && ! grep -q "$clone/samples/demo.wad" "$work/run.log"
check "run.sh opened a copy of the sample" $?
git diff --quiet -- samples/demo.wad
check "the tracked sample is untouched" $?
# What run.sh compiled, from ninja's log (one line per output built).
awk 'NR > 1 && $4 ~ /\.o$/ { print $4 }' build/.ninja_log | sort -u >"$work/run-objects"

start=$(date +%s)
before=$(wc -l <build/.ninja_log)
./scripts/test.sh >"$work/test.log" 2>&1
test_status=$?
echo "test.sh: $(seconds "$start") s"
check "test.sh passed" "$test_status"
tail -n +"$((before + 1))" build/.ninja_log | awk '$4 ~ /\.o$/ { print $4 }' | sort -u >"$work/test-objects"
again=$(comm -12 "$work/run-objects" "$work/test-objects" | wc -l)
echo "run.sh compiled $(wc -l <"$work/run-objects") objects; test.sh compiled $(wc -l <"$work/test-objects"), of them $again again"
[ "$again" -eq 0 ]
check "test.sh compiles none of what run.sh compiled" $?

rm -rf "$work/staging"
cmake --install build --prefix "$work/staging" >/dev/null
[ -x "$work/staging/bin/pellomar" ] && [ -x "$work/staging/bin/pellomar-cli" ]
check "cmake --install installs pellomar and pellomar-cli" $?
[ "$failures" -eq 0 ]
