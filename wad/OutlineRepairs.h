#pragma once
// The three repairs that the full outline makes in the record while it lists
// it, written once: the outline builder applies them through the functions
// below, and ListOutlineRepairs predicts them without building an outline.
//
// In the order a full outline makes them:
//   1. the animation section, for each animation in index order: FrameEnd
//      below FrameStart is set to FrameStart (counted in "Quick Fix applied");
//   2. the mesh-tree section, for each group of four words, an unfinished last
//      group included: a nesting flag above 3 (read unsigned) is set to 0
//      (counted);
//   3. the keyframe section, for each animation in index order: FrameEnd 65535
//      is set to 0 (not counted). Right after it the section needs the
//      animation's keyframe count; when that is undefined (FrameRate 0 while
//      FrameStart differs from FrameEnd) the outline stops there with an error,
//      and the later animations are not repaired.
// A repair can undo an earlier one: FrameStart 65535 with FrameEnd 0 is set to
// 65535 in step 1 and back to 0 in step 3. Both are made, and both are listed.
#include "Wad.h"

#include <cstdint>
#include <span>
#include <vector>

enum class WadRepairKind {
    FrameEndBeforeStart, // Animation FrameEnd := FrameStart
    MeshTreeFlag,        // MeshTree nesting flag := 0
    FrameEndMissing,     // Animation FrameEnd 65535 := 0
};

struct WadRepair {
    WadRepairKind Kind = WadRepairKind::FrameEndBeforeStart;
    const char* Record = "";  // "Animation" or "MeshTree", as in a WadFinding
    std::int64_t Index = 0;   // animation index, or the flag's word index in MeshTree
    const char* Field = "";   // "FrameEnd" or "NestingFlag"
    std::int64_t OldValue = 0;
    std::int64_t NewValue = 0;
    bool Counted = false;     // counted in "Quick Fix applied" (all but FrameEnd 65535)
    std::uint64_t Offset = 0; // file offset of the value
};

// Every repair the full outline of `wad` makes, in the order it makes them.
// Applying them in this order (ApplyRepair) to the loaded record gives exactly
// the record that the outline leaves, and so the one that "fix" saves. When
// the outline stops at an animation whose keyframe count is undefined, the
// list ends with the repairs made before it stopped (that animation's
// FrameEnd 65535 repair included); fix then saves nothing. Reads the record
// only; linear in its animations and mesh-tree words.
std::vector<WadRepair> ListOutlineRepairs(const TWad& wad);

// The bytes the repaired value takes in the file: a FrameEnd's two, a
// mesh-tree word's four.
std::uint64_t RepairedValueSize(const WadRepair& repair);

// Writes the repair's new value into the record. The record must be the one
// the repair was listed for (or a copy); a repair that does not fit it is a
// programming error.
void ApplyRepair(TWad& wad, const WadRepair& repair);
// The same on the two arrays that repairs change, or on copies of them.
void ApplyRepair(std::span<TWadAnimation> animations, std::span<std::int32_t> meshTree, const WadRepair& repair);

// The repairs one at a time, as the outline builder makes them. Each returns
// whether it changed the value.
bool RepairFrameEndBeforeStart(TWadAnimation& animation); // step 1 (counted)
bool RepairMeshTreeFlag(std::int32_t& flagWord);          // step 2 (counted)
bool RepairMissingFrameEnd(TWadAnimation& animation);     // step 3 (not counted)
