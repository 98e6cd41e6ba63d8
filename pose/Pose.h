#pragma once
// A rig posed by one keyframe: a transform per mesh, from the mesh's own
// coordinates to the movable's.
#include "KeyframeValues.h"
#include "MovableRig.h"
#include "PoseMath.h"

#include <vector>

struct Pose {
    std::vector<Transform> Meshes;
    // Where mesh i's origin lies once posed.
    Vec3 Pivot(std::size_t i) const { return Meshes[i].Apply({}); }
};

// Mesh 0: T(offset) * R(its angles); mesh i: its parent's transform *
// T(its offset) * R(its angles), with R = Ry * Rx * Rz. `values` must hold a
// rotation for every mesh of the rig (ReadKeyframe with the rig's mesh count).
Pose PoseRig(const MovableRig& rig, const KeyframeValues& values);
