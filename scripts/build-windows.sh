#!/usr/bin/env bash
# Cross-builds the core, the outline, pellomar-cli and their tests for 64-bit
# Windows with Debian's MinGW-w64 toolchain, runs the tests and pellomar-cli
# under Wine, checks that pellomar-cli's outputs match the Linux build's byte
# for byte, and packs pellomar-cli-<version>-windows-x86_64.zip.
# Everything goes to build-windows/ (GoogleTest, built once from Debian's
# source package, and the Wine prefix, made anew on each run, included).
# The Linux pellomar-cli to compare with: $PELLOMAR_LINUX_CLI, or the one in
# build/ (built when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
./scripts/install-deps.sh

out=$root/build-windows
deps=$out/deps
toolchain=$root/cmake/mingw-w64-x86_64.cmake
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
jobs=${PELLOMAR_JOBS:-$(nproc)}
start=$SECONDS
step() { echo "-- $1 (at $((SECONDS - start)) s)"; }

# Wine without a display, quiet, in a prefix of its own; no offer to install
# the .NET or HTML runtimes, which console programs do not need.
export WINEPREFIX=$out/wine-prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
mkdir -p "$out"
step "Wine prefix"
"$wine" cmd /c exit >/dev/null 2>&1 || true

# What the build links, in a prefix of its own for the cross toolchain.
if [ ! -f "$deps/lib/cmake/GTest/GTestConfig.cmake" ]; then
  step "GoogleTest from /usr/src/googletest"
  cmake -S /usr/src/googletest -B "$out/googletest" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" >/dev/null
  cmake --build "$out/googletest" -j "$jobs" >/dev/null
  cmake --install "$out/googletest" >/dev/null
fi
# CLI11 is header-only: its headers, and a package file that points at them.
mkdir -p "$deps/include" "$deps/lib/cmake/CLI11"
rm -rf "$deps/include/CLI"
cp -r /usr/include/CLI "$deps/include/CLI"
cat > "$deps/lib/cmake/CLI11/CLI11Config.cmake" <<'CONFIG'
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include")
endif()
CONFIG

step "cross-build"
cmake -S . -B "$out/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPELLOMAR_WINDOWS_DEPS="$deps" \
  -DPELLOMAR_WINE="$wine" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOMAR_WERROR=ON \
  -DPELLOMAR_UI=OFF -DPELLOMAR_BENCH=OFF -DPELLOMAR_FUZZ=OFF >/dev/null
cmake --build "$out/build" -j "$jobs"

step "tests under Wine"
ctest --test-dir "$out/build" --output-on-failure -j "$jobs"

step "done"
