#!/usr/bin/env bash
# The include check refuses a face that includes the library of a command:
# a copy of the check over a tree whose cli/ file and ui/ file include
# gltf/ (the export's library) must fail and name both lines, and the same
# tree including session/ only must pass.
set -euo pipefail
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/cli" "$tree/ui" "$tree/session" "$tree/gltf"
cp "$check" "$tree/scripts/check-includes.sh"
printf '#pragma once\n' >"$tree/session/ExportOperation.h"
printf '#pragma once\n' >"$tree/gltf/GltfExport.h"
printf '#include "session/ExportOperation.h"\n#include "gltf/GltfExport.h"\n' >"$tree/cli/ExportCommand.cpp"
printf '#include "gltf/GltfExport.h"\n' >"$tree/ui/ExportGltf.cpp"
if out=$("$tree/scripts/check-includes.sh" 2>&1); then
  echo "a face including gltf/ passed: $out"
  exit 1
fi
grep -q 'cli/ExportCommand.cpp:2: cli/ may not include gltf/: gltf/GltfExport.h' <<<"$out" || { echo "$out"; exit 1; }
grep -q 'ui/ExportGltf.cpp:1: ui/ may not include gltf/: gltf/GltfExport.h' <<<"$out" || { echo "$out"; exit 1; }
printf '#include "session/ExportOperation.h"\n' >"$tree/cli/ExportCommand.cpp"
printf '#include "session/ExportOperation.h"\n' >"$tree/ui/ExportGltf.cpp"
"$tree/scripts/check-includes.sh" >/dev/null
