#pragma once
// A record read with the two arrays that the outline repairs (the animations,
// whose FrameEnd it mends, and the mesh tree, whose nesting flags it mends)
// seen through replacements, and every other section as the record holds it.
// RepairedWad.h makes the view that the commands read; a record converts to
// a view of itself as it is.
#include "Wad.h"

#include <cstdint>
#include <span>

class MovableAnimationTable;

struct RecordView {
    const TWad& Wad; // every section but the two below
    std::span<const TWadAnimation> Animations;
    std::span<const std::int32_t> MeshTree;
    // Every movable's animations (MovableAnimations.h), when a caller that
    // walks every movable made them once for Wad; else each movable's are
    // worked out when asked.
    const MovableAnimationTable* AnimationTable = nullptr;

    // The record as it is.
    RecordView(const TWad& wad) : Wad(wad), Animations(wad.Animations), MeshTree(wad.MeshTree) {}
    RecordView(const TWad& wad, std::span<const TWadAnimation> animations, std::span<const std::int32_t> meshTree)
        : Wad(wad), Animations(animations), MeshTree(meshTree) {}
};
