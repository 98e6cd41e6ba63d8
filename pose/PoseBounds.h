#pragma once
// The box around every decoded vertex of a posed rig.
#include "MeshDecode.h"
#include "Pose.h"

#include <optional>

struct PoseBox {
    Vec3 Min, Max;
};

// Empty when no mesh decoded or none has a vertex.
std::optional<PoseBox> PosedBounds(const Pose& pose, const RigMeshes& meshes);
