#!/usr/bin/env bash
# Builds the programs and starts the window on the WADs named, or on a copy
# of the bundled sample (so that Save never rewrites the repository's file).
#   ./scripts/run.sh [FILE.wad]     build, then start the window
#   ./scripts/run.sh --build-only   build the programs and what `cmake --install build` installs
set -euo pipefail
build_only=false
# Paths named relative to the caller's folder, before this script changes folder.
files=()
for arg in "$@"; do
  case "$arg" in
    --build-only) build_only=true ;;
    -h|--help) sed -n '2,5s/^# \{0,1\}//p' "$0"; exit 0 ;;
    -*) echo "run.sh: unknown option '$arg' (see ./scripts/run.sh --help)" >&2; exit 2 ;;
    /*) files+=("$arg") ;;
    *) files+=("$PWD/$arg") ;;
  esac
done
cd "$(dirname "$0")/.."
# The same packages and build folder as ./scripts/test.sh, which then builds
# only the tests and benchmarks on top.
./scripts/install-deps.sh test
source scripts/build-config.sh
pellomar_configure
cmake --build "$pellomar_build_dir" --target programs
if $build_only; then
  echo "Built: $pellomar_build_dir/ui/pellomar, $pellomar_build_dir/cli/pellomar-cli, $pellomar_build_dir/ui/pellomar-screenshot"
  exit 0
fi
if [ ${#files[@]} -eq 0 ]; then
  # A fresh copy of the sample each run, outside the repository.
  copy_dir=${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}/pellomar-sample-$(id -u)
  mkdir -p "$copy_dir"
  cp -f samples/demo.wad "$copy_dir/demo.wad"
  chmod u+w "$copy_dir/demo.wad"
  echo "Opening a copy of the sample: $copy_dir/demo.wad"
  files=("$copy_dir/demo.wad")
fi
exec "./$pellomar_build_dir/ui/pellomar" "${files[@]}"
