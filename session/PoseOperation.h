#pragma once
// Pose: one keyframe of a movable, the pivots of its posed meshes and the
// box around every decoded vertex, from the record as commands see it, as
// the preview and the screenshot tool pose it (SessionOperation.h).
#include "SessionOperation.h"

#include "pose/PoseBounds.h"
#include "pose/PoseMath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PoseRequest {
    std::int64_t Movable = 0;
    std::int64_t Animation = 0; // an animation of the whole WAD, one of the movable's
    std::int64_t Frame = 0;     // a keyframe of that animation
};

struct PosedMesh {
    std::int32_t Parent = -1;
    Vec3 Pivot;
};

struct PoseResult {
    std::vector<PosedMesh> Meshes;
    std::optional<PoseBox> Bounds;     // none when no mesh decoded
    std::vector<std::string> Problems; // meshes that do not decode, left out of the bounds
};

// Throws "<file>: cannot pose: ...".
PoseResult PoseKeyframe(const WadSession& session, const PoseRequest& request);
