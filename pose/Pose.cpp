#include "Pose.h"

#include "wad/PellomarError.h"

#include <cassert>

namespace {

Pose PoseMeshes(const MovableRig& rig, const KeyframeValues& values) {
    assert(values.Rotations.size() == rig.Meshes.size());
    Pose pose;
    pose.Meshes.reserve(rig.Meshes.size());
    for (std::size_t i = 0; i < rig.Meshes.size(); ++i) {
        const RigMesh& mesh = rig.Meshes[i];
        const MeshAngles& a = values.Rotations[i];
        const Transform turn = RotationYXZ(a.X, a.Y, a.Z);
        // Parents come before their children, so theirs is already known.
        // Parent * T(offset) is the parent moved to where its own transform puts the offset.
        Transform start = mesh.Parent < 0 ? Translation(values.Offset) : pose.Meshes[std::size_t(mesh.Parent)];
        if (mesh.Parent >= 0) start.Translation = start.Apply(mesh.Offset);
        pose.Meshes.push_back(start * turn);
    }
    return pose;
}

} // namespace

Pose PoseRig(const MovableRig& rig, const KeyframeValues& values) {
    return TranslateOutOfMemory([&] { return PoseMeshes(rig, values); });
}
