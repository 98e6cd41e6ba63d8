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
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
jobs=${PELLOMAR_JOBS:-$(nproc)}
start=$SECONDS
step() { echo "-- $1 (at $((SECONDS - start)) s)"; }

# Wine without a display, quiet, in a prefix of its own; no offer to install
# the .NET or HTML runtimes, which console programs do not need.
export WINEPREFIX=$out/wine-prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
"$wineserver" -k 2>/dev/null || true # a server left running on the old prefix
rm -rf "$WINEPREFIX"
mkdir -p "$out" "$WINEPREFIX"
# One server for all the runs below, stopped however the script ends. The
# prefix's services start with it here, away from any test's output, which
# they would otherwise hold open.
step "Wine prefix"
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" cmd /c exit </dev/null >/dev/null 2>&1

# What the build links, in a prefix of its own for the cross toolchain.
if [ ! -f "$deps/lib/cmake/GTest/GTestConfig.cmake" ]; then
  step "GoogleTest from /usr/src/googletest"
  cmake -S /usr/src/googletest -B "$out/googletest" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" >/dev/null
  cmake --build "$out/googletest" -j "$jobs" >/dev/null
  cmake --install "$out/googletest" >/dev/null
fi
# CLI11, nlohmann-json (tinygltf parses with it; the tests read exported
# glTF with it) and tinygltf are header-only: their headers, and for the first
# two a package file that points at them. tinygltf's implementation is
# compiled from its header by the build (gltf/tinygltf/), never linked from
# Debian's shared library.
# copy_headers HEADER_FILE_OR_DIR
copy_headers() { rm -rf "$deps/include/$1" && cp -r "/usr/include/$1" "$deps/include/$1"; }
# header_only_package HEADER_DIR PACKAGE TARGET
header_only_package() {
  copy_headers "$1"
  mkdir -p "$deps/lib/cmake/$2"
  cat > "$deps/lib/cmake/$2/$2Config.cmake" <<CONFIG
if(NOT TARGET $3)
  add_library($3 INTERFACE IMPORTED)
  set_target_properties($3 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "\${CMAKE_CURRENT_LIST_DIR}/../../../include")
endif()
CONFIG
}
mkdir -p "$deps/include"
header_only_package CLI CLI11 CLI11::CLI11
header_only_package nlohmann nlohmann_json nlohmann_json::nlohmann_json
copy_headers tiny_gltf.h

step "cross-build"
cmake -S . -B "$out/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPELLOMAR_WINDOWS_DEPS="$deps" \
  -DPELLOMAR_WINE="$wine" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOMAR_WERROR=ON \
  -DPELLOMAR_UI=OFF -DPELLOMAR_BENCH=OFF -DPELLOMAR_FUZZ=OFF >/dev/null
cmake --build "$out/build" -j "$jobs"

step "tests under Wine"
# Under Wine with every core busy, a test process now and then ends at once,
# before the test's main has run, with no output (seen on tests that pass
# alone and under Linux, valgrind and the sanitizers). A failing test here
# gets one more run; the Linux runs of the same tests get none.
ctest --test-dir "$out/build" --output-on-failure --timeout 300 -j "$jobs" --repeat until-pass:2

# The Linux pellomar-cli and the seed WADs' writer, from the build that
# ./scripts/test.sh makes (configured the same way when it is missing).
step "Linux build to compare with"
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOMAR_WERROR=ON -DPELLOMAR_UI=ON >/dev/null
fi
cmake --build build -j "$jobs" --target pellomar-cli fuzz-make-corpus >/dev/null
seeds=$out/seeds
rm -rf "$seeds" && mkdir -p "$seeds"
build/fuzz/fuzz-make-corpus "$seeds"
inputs=(samples/demo.wad "$seeds"/* fuzz/regressions/*/*.wad)
tut1=${PELLOMAR_SHARED_WADS:-$root/../shared/wads}/tut1.wad
if [ -f "$tut1" ]; then
  inputs+=("$tut1")
else
  echo "tut1.wad not found at $tut1: compared without it"
fi

step "pellomar-cli under Wine against Linux, byte for byte"
PELLOMAR_WINE="$wine" ./scripts/compare-windows-cli.sh build/cli/pellomar-cli "$out/build/cli/pellomar-cli.exe" \
  "$out/identity" "${inputs[@]}"

# The zip: the program (its debug information stripped), what it is, and
# the licences of everything linked into it.
step "zip"
version=$("$wine" "$out/build/cli/pellomar-cli.exe" --version | tr -d '\r' | sed -n 's/^pellomar-cli //p')
name=pellomar-cli-$version-windows-x86_64
stage=$out/zip/$name
rm -rf "$out/zip" && mkdir -p "$stage/licenses"
x86_64-w64-mingw32-strip -o "$stage/pellomar-cli.exe" "$out/build/cli/pellomar-cli.exe"
cp README.md "$stage/"
[ -f LICENSE ] && cp LICENSE "$stage/"
[ -f packaging/licenses/CLI11-BSD-3-Clause.txt ] && cp packaging/licenses/CLI11-BSD-3-Clause.txt "$stage/licenses/"
cp packaging/licenses/stb-MIT-or-public-domain.txt packaging/licenses/tinygltf-MIT.txt \
  packaging/licenses/nlohmann-json-MIT.txt "$stage/licenses/"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64-runtime-and-winpthreads.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime-libstdc++-libgcc.txt"
rm -f "$out/$name.zip"
(cd "$out/zip" && zip -q -r -X "$out/$name.zip" "$name")
# The packed program runs alone: no DLL beside it but the system's own.
"$wine" "$stage/pellomar-cli.exe" --version >/dev/null
if x86_64-w64-mingw32-objdump -p "$stage/pellomar-cli.exe" | grep -i "DLL Name" | grep -v -i -E \
  "KERNEL32|msvcrt|SHELL32|USER32|ADVAPI32|api-ms-win" ; then
  echo "pellomar-cli.exe needs a DLL that Windows does not have (above)"
  exit 1
fi
echo "$out/$name.zip: $(du -k "$out/$name.zip" | cut -f1) KiB"

step "done"
