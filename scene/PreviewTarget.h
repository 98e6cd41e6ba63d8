#pragma once
// Which movable, static mesh, animation or keyframe an outline line stands
// for, so the preview can follow the tree: a line under "# Movables: " names
// a movable, under "# StaticMesh: " a static mesh, under "# Animations: " an
// animation, and under "# Frames: " an animation and one of its keyframes.
// The rows give both the section (through the outline's layout) and the
// indexes; no line's text is read.
#include "outline/OutlineStore.h"

#include <cstdint>

struct PreviewTarget {
    enum class Kind { None, Movable, Static, Animation, Keyframe };
    Kind What = Kind::None;
    std::int32_t Index = 0;    // movable, static mesh or animation
    std::int32_t Keyframe = 0; // for Kind::Keyframe
};

PreviewTarget PreviewTargetOf(const OutlineStore& store, OutlineStore::NodeIndex node);
