#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with ASan and UBSan) and runs each on a
# fresh copy of the seed corpus for a bounded time. Exits non-zero on any
# finding; the failing inputs are copied to fuzz/regressions/<target>/, which
# the test suite replays, so commit them together with the fix.
#   FUZZ_SECONDS  run time per target (default 60)
#   BUILD_DIR     build folder (default build-fuzzing)
#   JOBS          parallel build jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
build="${BUILD_DIR:-build-fuzzing}"
jobs="${JOBS:-$(nproc)}"
mapfile -t targets < <(sed -n 's/^\([a-z_][a-z_]*\)[[:space:]].*/\1/p' fuzz/targets.list)
./scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELLOMAR_FUZZ=ON -DPELLOMAR_WERROR=ON -DPELLOMAR_UI=OFF -DPELLOMAR_TESTS=OFF -DPELLOMAR_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target pellomar_fuzz

seeds="$build/fuzz-seeds"
rm -rf "$seeds" && mkdir -p "$seeds"
# Real objects seed the targets too: every object of the shared WADs (when
# they are there) that fits a target's input, its bitmap cut small.
shopt -s nullglob
real_wads=(../shared/wads/*.wad)
shopt -u nullglob
"$build/fuzz/fuzz-make-corpus" "$seeds" "${real_wads[@]}"
cp samples/demo.wad "$seeds/"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
summary=()
total=0
for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  rm -rf "$corpus" "$findings" && mkdir -p "$corpus" "$findings"
  cp "$seeds"/* "$corpus/"
  # Earlier findings seed the run too, so a fix is fuzzed around.
  find "fuzz/regressions/$target" -type f ! -name '*.md' -exec cp {} "$corpus/" \; 2>/dev/null || true
  # A target whose input is no WAD (import: a glTF file) has seeds of its own.
  find "fuzz/seeds/$target" -type f ! -name '*.md' -exec cp {} "$corpus/" \; 2>/dev/null || true
  log="$build/fuzz-$target.log"
  echo "== fuzz_$target for ${seconds}s"
  status=0
  "$build/fuzz/fuzz_$target" "$corpus" -dict=fuzz/wad.dict -max_total_time="$seconds" \
    -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=10 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  runs=${runs:-0}
  total=$((total + runs))
  summary+=("fuzz_$target: ${runs} executions, ${rate:-?} per second, $(ls "$corpus" | wc -l) corpus inputs")
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
    failed+=("$target")
    mkdir -p "fuzz/regressions/$target"
    cp "$findings"/* "fuzz/regressions/$target/" 2>/dev/null || true
    echo "!! fuzz_$target found a problem (exit $status); input(s) copied to fuzz/regressions/$target/"
    grep -E 'ERROR|SUMMARY|terminate|what\(\)' "$log" | head -20 || true
  fi
done
printf '%s\n' "${summary[@]}"
echo "all targets: $total executions"
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found problems in: ${failed[*]} (logs in $build/fuzz-*.log)"
  exit 1
fi
