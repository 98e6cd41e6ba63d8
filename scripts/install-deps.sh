#!/usr/bin/env bash
# Installs the Debian packages that building and testing need. Safe to run again.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev          # the window (Qt 6 Widgets)
  libcli11-dev                    # argument parsing of pellomar-cli
  libstb-dev                      # PNG encoding of the exported texture pages (header-only)
  libgtest-dev libgmock-dev       # tests
  nlohmann-json3-dev              # tests read the exported glTF's JSON back
  libbenchmark-dev                # benchmarks
  clang libclang-rt-14-dev        # sanitizer and fuzz builds
  xvfb xauth                      # screenshots of the real window
  openbox xdotool xclip imagemagick  # driving the real window: window manager, keys, clipboard, screenshots
  qt6-svg-dev                     # the installed SVG icon, drawn by the window's own code
  help2man man-db                 # manual pages from --help, and checking how they render
  desktop-file-utils appstream shared-mime-info  # validating the menu entry, metainfo and file type
  bash-completion                 # trying the completion of pellomar-cli
  dpkg-dev file libxml2-utils     # the Debian package (dpkg-shlibdeps, and file for cpack), xmllint
  g++-mingw-w64-x86-64-posix googletest wine64 zip  # Windows build, its tests under Wine, its zip
  nodejs assimp-utils blender python3-numpy  # CI's export check: glTF validator (npm), assimp and Blender load the files
)
# The validator comes from npm; node's own package may bring npm along.
command -v npm >/dev/null 2>&1 || packages+=(npm)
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
