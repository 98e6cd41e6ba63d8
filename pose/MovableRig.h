#pragma once
// A movable's rig: which mesh pointers its meshes use, which mesh each hangs
// from and at what offset, and which animations are its own. The nesting of
// the mesh tree does not depend on any keyframe, so it is resolved once here.
#include "PoseMath.h"

#include "wad/MovableAnimations.h"
#include "wad/RecordView.h"

#include <cstdint>
#include <vector>

struct RigMesh {
    std::int32_t MeshPointer = 0; // index into MeshPointers
    std::int32_t Parent = -1;     // mesh whose transform this one starts from; -1 for mesh 0
    Vec3 Offset;                  // dx, dy, dz of its mesh-tree group; zero for mesh 0
};

struct MovableRig {
    std::int32_t Movable = 0;
    std::vector<RigMesh> Meshes;
    AnimationRange Animations;
};

// Throws PellomarError naming what is missing when the movable's meshes or
// mesh-tree groups lie outside MeshPointers or MeshTree, or when where its
// animations start or end cannot be told (MovableAnimations). Give it the
// repaired view (RepairedWad.h) to read the record as the commands do.
MovableRig BuildRig(const RecordView& wad, std::int64_t m);

// Refuses an animation that is not one of the rig's: "animation 7 is not one
// of movable 2's animations (3 to 5)", or "(it has none)". Pose and the
// screenshot tool pose only a movable's own animations.
void RequireOwnAnimation(const MovableRig& rig, std::int64_t a);
