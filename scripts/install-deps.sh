#!/usr/bin/env bash
# Installs the Debian packages a purpose needs; safe to run again, and does
# nothing when everything is there.
#   ./scripts/install-deps.sh run    building and running the window and pellomar-cli (./scripts/run.sh)
#   ./scripts/install-deps.sh test   that, and what building and running every test needs (./scripts/test.sh)
#   ./scripts/install-deps.sh [ci]   that, and what the other CI stages add (the default)
set -euo pipefail
purpose=${1:-ci}

# Building and running the window and the command line.
run=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev          # the window (Qt 6 Widgets)
  libcli11-dev                    # argument parsing of pellomar-cli
  libstb-dev                      # PNG encoding of the exported texture pages (header-only)
  libtinygltf-dev nlohmann-json3-dev  # reading glTF animations for import (compiled from the headers)
)
# The tests, the benchmarks and what the default build makes beside the programs.
test=(
  libgtest-dev libgmock-dev       # tests
  libbenchmark-dev                # benchmarks
  qt6-svg-dev                     # the installed SVG icon, drawn by the window's own code
  help2man                        # manual pages from --help
)
# What the CI stages add: sanitizers and fuzzing, the real window under Xvfb,
# the package check, the Windows build.
ci=(
  clang libclang-rt-14-dev        # sanitizer and fuzz builds
  xvfb xauth x11-utils            # the real window on a machine without a display (xdpyinfo, xprop)
  openbox xdotool xclip imagemagick  # driving the real window: window manager, keys, clipboard, screenshots
  man-db                          # checking how the manual pages render
  desktop-file-utils appstream shared-mime-info  # validating the menu entry, metainfo and file type
  bash-completion                 # trying the completion of pellomar-cli
  dpkg-dev file libxml2-utils     # the Debian package (dpkg-shlibdeps, and file for cpack), xmllint
  g++-mingw-w64-x86-64-posix googletest wine64 zip  # Windows build, its tests under Wine, its zip
  nodejs assimp-utils blender python3-numpy  # CI's export check: glTF validator (npm), assimp and Blender load the files
)

case "$purpose" in
  run) packages=("${run[@]}") ;;
  test) packages=("${run[@]}" "${test[@]}") ;;
  ci)
    packages=("${run[@]}" "${test[@]}" "${ci[@]}")
    # The validator comes from npm; node's own package may bring npm along.
    command -v npm >/dev/null 2>&1 || packages+=(npm)
    ;;
  *) echo "usage: $0 [run|test|ci]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
