#!/usr/bin/env bash
# Builds everything (warnings are errors) and runs every test, in the build
# folder ./scripts/run.sh uses, with the same options.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh test
source scripts/build-config.sh
pellomar_configure
cmake --build "$pellomar_build_dir"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$pellomar_build_dir" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
