#!/usr/bin/env bash
# Checks the glTF export as its users will: exports every object of the
# sample and of tut1 (when present), in both forms, then
#   - the Khronos glTF validator (npm gltf-validator, pinned in
#     scripts/export-check/package-lock.json, run by node): no error, no warning;
#   - assimp (assimp info --raw) and Blender's own importer (headless) load
#     every file and count the same nodes, meshes, materials and animations;
#     Blender makes an armature of each skin, one bone per joint with the
#     joint's name and parent, and each animation moves the nodes or bones
#     its channels name.
# Fails when any export, validation or load fails or a count differs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
start=$SECONDS

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOMAR_WERROR=ON -DPELLOMAR_UI=ON >/dev/null
cmake --build build --target pellomar-cli
cli=build/cli/pellomar-cli
(cd scripts/export-check && npm ci --no-audit --no-fund --loglevel=error)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export_all() { # WAD FOLDER [options]: prints how many warnings the export gave
    local wad=$1 folder=$2
    shift 2
    "$cli" export "$wad" --all "$@" -o "$folder" 2>"$out/warnings.txt"
    echo "exported $(ls "$folder" | wc -l) objects of $wad $* ($(wc -l <"$out/warnings.txt") warnings)"
}
export_all samples/demo.wad "$out/demo"
export_all samples/demo.wad "$out/demo-gltf" --format gltf
export_all samples/demo.wad "$out/demo-skin" --rig skin
tut1=../shared/wads/tut1.wad
if [ -f "$tut1" ]; then
    export_all "$tut1" "$out/tut1"
    export_all "$tut1" "$out/tut1-skin" --rig skin
    "$cli" export "$tut1" --movable 0 --meshes-from 8 -o "$out/tut1-movable-0-meshes-8.gltf"
    # The armature Blender makes of the skin rig: one clip, so that Blender's stage stays short.
    "$cli" export "$tut1" --movable 0 --meshes-from 8 --rig skin --animations 0 -o "$out/tut1-movable-0-meshes-8-skin.glb"
    "$cli" export "$tut1" --static 10 --scale 1 -o "$out/tut1-static-10-wad-units.gltf"
else
    echo "tut1.wad not found at $tut1: only the sample is checked"
fi
mapfile -t files < <(find "$out" -name '*.glb' -o -name '*.gltf' | sort)
echo "== validator on ${#files[@]} files"
node scripts/export-check/validate.js "${files[@]}" | grep -v ': 0 errors, 0 warnings' || true
node scripts/export-check/validate.js "${files[@]}" >/dev/null
echo "== assimp"
python3 scripts/export-check/assimp_check.py "${files[@]}"
echo "== Blender's importer"
blender -b --factory-startup --python-exit-code 1 --python scripts/export-check/blender_check.py -- "${files[@]}" |
    grep -Ev '^(Data are loaded|glTF import finished|Blender 3|Blender quit|$)' || true
test "${PIPESTATUS[0]}" -eq 0
echo "export check passed in $((SECONDS - start)) s"
