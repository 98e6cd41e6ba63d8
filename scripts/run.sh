#!/usr/bin/env bash
# Builds the window and starts it on the WAD named, or on the bundled sample.
set -euo pipefail
# Paths named relative to the caller's folder, before this script changes folder.
files=()
for arg in "$@"; do
  case "$arg" in
    /*) files+=("$arg") ;;
    *) files+=("$PWD/$arg") ;;
  esac
done
cd "$(dirname "$0")/.."
./scripts/install-deps.sh run
# Only the programs: the tests, benchmarks and packaging need more packages.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOMAR_UI=ON \
  -DPELLOMAR_TESTS=OFF -DPELLOMAR_BENCH=OFF -DPELLOMAR_PACKAGING=OFF >/dev/null
cmake --build build --target pellomar
if [ ${#files[@]} -eq 0 ]; then files=("$PWD/samples/demo.wad"); fi
exec ./build/ui/pellomar "${files[@]}"
