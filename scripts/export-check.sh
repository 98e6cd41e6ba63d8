#!/usr/bin/env bash
# Checks the glTF export as its users will: exports every object of the
# sample and of tut1 (when present), in both forms, then
#   - the Khronos glTF validator (npm gltf-validator, pinned in
#     scripts/export-check/package-lock.json, run by node): no error, no warning;
#   - assimp (assimp info --raw) and Blender's own importer (headless) load
#     every file and count the same nodes, meshes, materials and animations;
#     Blender makes an armature of each skin, one bone per joint with the
#     joint's name and parent, and each animation moves the nodes or bones
#     its channels name;
#   - the Blender round trip of the skin rig (tut1 only): Blender turns the
#     head of movable 0's animation 0 and exports it, import-animation brings
#     it back, and the clip is the original with the head turned by 30 degrees.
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
if [ -f "$tut1" ]; then
    # The round trip an animator makes: Blender (scene at 30 frames a second) imports the skin export's armature,
    # turns the head (bone "Mesh 14") by 30 degrees about its own x axis on every keyframe of animation 0 and
    # exports with its own exporter; import-animation --new brings that clip into a copy of tut1.
    echo "== Blender round trip"
    turned=$out/blender-turned-head.glb
    blender -b --factory-startup --python-exit-code 1 --python scripts/export-check/blender_round_trip.py -- \
        "$out/tut1-movable-0-meshes-8-skin.glb" "Mesh 14" 30 "$turned" |
        grep -Ev '^(Data are loaded|glTF import finished|Blender 3|Blender quit|$)|\| (INFO|WARNING): |Draco mesh compression' || true
    test "${PIPESTATUS[0]}" -eq 0
    if "$cli" import-animation --help >/dev/null 2>&1; then
        "$cli" import-animation "$tut1" --movable 0 --from "$turned" --new -o "$out/tut1-turned-head.wad"
        # tut1's movable 0 has 445 animations: the new one is its own animation 445. Both clips, in WAD units,
        # against each other: the head turned by 30 degrees (within 1), every other vertex within 0.5 units.
        "$cli" export "$out/tut1-turned-head.wad" --movable 0 --meshes-from 8 --animations 0,445 --scale 1 \
            -o "$out/turned-head-against-animation-0.glb" 2>/dev/null
        python3 scripts/export-check/round_trip_check.py "$out/turned-head-against-animation-0.glb" "Mesh 14" 30 | tail -1
        test "${PIPESTATUS[0]}" -eq 0
    else
        echo "pellomar-cli has no import-animation yet: the round trip stops at Blender's file"
    fi
fi
echo "export check passed in $((SECONDS - start)) s"
