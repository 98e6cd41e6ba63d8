#pragma once
// A movable's rig: which mesh pointers its meshes use, which mesh each hangs
// from and at what offset, and which animations are its own. The nesting of
// the mesh tree does not depend on any keyframe, so it is resolved once here.
#include "PoseMath.h"

#include "wad/RecordView.h"

#include <cstdint>
#include <vector>

struct RigMesh {
    std::int32_t MeshPointer = 0; // index into MeshPointers
    std::int32_t Parent = -1;     // mesh whose transform this one starts from; -1 for mesh 0
    Vec3 Offset;                  // dx, dy, dz of its mesh-tree group; zero for mesh 0
};

// Global animation indexes [First, End); empty when the movable has none.
struct AnimationRange {
    std::int32_t First = 0;
    std::int32_t End = 0;
    std::int32_t Count() const { return End - First; }
    bool Contains(std::int64_t a) const { return a >= First && a < End; }
};

struct MovableRig {
    std::int32_t Movable = 0;
    std::vector<RigMesh> Meshes;
    AnimationRange Animations;
};

// The animations of movable `m`: from its Animation up to the Animation of the
// next later movable that has one (not -1), or to the end of Animations.
// Throws PellomarError when `m` is not a movable of the record.
AnimationRange MovableAnimations(const RecordView& wad, std::int64_t m);

// Throws PellomarError naming what is missing when the movable's meshes or
// mesh-tree groups lie outside MeshPointers or MeshTree. Give it the
// repaired view (RepairedWad.h) to read the record as the commands do.
MovableRig BuildRig(const RecordView& wad, std::int64_t m);

// Refuses an animation that is not one of the rig's: "animation 7 is not one
// of movable 2's animations (3 to 5)", or "(it has none)". Pose and the
// screenshot tool pose only a movable's own animations.
void RequireOwnAnimation(const MovableRig& rig, std::int64_t a);
