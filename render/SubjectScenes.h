#pragma once
// Scenes of what the preview shows: a posed movable (its meshes, skeleton and
// the keyframe's bounding box) and a static mesh (its mesh at the origin with
// its visibility and collision boxes). The scene points into the meshes and
// the pose, which must outlive it; textures are added with UseTexturesOf.
#include "Scene.h"

#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"

#include <array>
#include <cstdint>
#include <optional>

struct TWadStaticMesh;

inline constexpr Rgb kKeyframeBoxColour{240, 200, 60};
inline constexpr Rgb kVisibilityBoxColour{110, 200, 255};
inline constexpr Rgb kCollisionBoxColour{255, 140, 60};

Scene PosedScene(const MovableRig& rig, const RigMeshes& meshes, const Pose& pose,
                 const std::optional<std::array<std::int16_t, 6>>& keyframeBox);

Scene StaticScene(const DecodedMesh& mesh, const TWadStaticMesh& record);
