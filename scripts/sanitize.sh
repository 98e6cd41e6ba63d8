#!/usr/bin/env bash
# Builds everything with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (every finding is fatal) and runs the whole test suite.
#   BUILD_DIR  build folder (default build-sanitize)
#   JOBS       parallel build and test jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-sanitize}"
jobs="${JOBS:-$(nproc)}"
./scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELLOMAR_SANITIZE=ON -DPELLOMAR_WERROR=ON -DPELLOMAR_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
# Leaks count as findings; tests/lsan.supp names the third-party ones to ignore.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs"
