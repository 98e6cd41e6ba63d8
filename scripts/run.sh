#!/usr/bin/env bash
# Builds the window and starts it on the WAD named, or on the bundled sample.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOMAR_UI=ON >/dev/null
cmake --build build --target pellomar
exec ./build/ui/pellomar "${@:-samples/demo.wad}"
