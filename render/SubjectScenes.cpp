/*
 * Turns a posed rig or a static mesh into a Scene of mesh pointers, joints, bones and coloured
 * boxes. Table and Pages stay empty here, so the result is drawn flat-shaded until UseTexturesOf
 * has run on it.
 */
#include "SubjectScenes.h"

#include "wad/Wad.h"

#include <algorithm>

Scene PosedScene(const MovableRig& rig, const RigMeshes& meshes, const Pose& pose,
                 const std::optional<std::array<std::int16_t, 6>>& keyframeBox) {
    Scene scene;
    const std::size_t count = std::min(meshes.Count(), pose.Meshes.size());
    scene.Meshes.reserve(count);
    // A mesh that cannot be had is left out, so an index into scene.Meshes may differ from m;
    // Source keeps m.
    for (std::size_t m = 0; m < count; ++m)
        if (const DecodedMesh* mesh = meshes.At(m)) scene.Meshes.push_back({mesh, pose.Meshes[m], std::int32_t(m)});
    for (std::size_t m = 0; m < pose.Meshes.size(); ++m) {
        scene.Joints.push_back(pose.Pivot(m));
        // Mesh 0 and meshes without a parent get a joint but no bone, as do pose entries beyond
        // the rig's meshes.
        if (m > 0 && m < rig.Meshes.size() && rig.Meshes[m].Parent >= 0)
            scene.Bones.push_back({pose.Pivot(std::size_t(rig.Meshes[m].Parent)), pose.Pivot(m)});
    }
    if (keyframeBox) {
        SceneBox box{{}, kKeyframeBoxColour};
        std::copy(keyframeBox->begin(), keyframeBox->end(), box.Box.begin());
        scene.Boxes.push_back(box);
    }
    return scene;
}

Scene StaticScene(const DecodedMesh& mesh, const TWadStaticMesh& s) {
    Scene scene;
    scene.Meshes.push_back({&mesh, Transform{}, -1});
    scene.Boxes.push_back({{double(s.VX1), double(s.VX2), double(s.VY1), double(s.VY2), double(s.VZ1), double(s.VZ2)},
                           kVisibilityBoxColour});
    scene.Boxes.push_back({{double(s.CX1), double(s.CX2), double(s.CY1), double(s.CY2), double(s.CZ1), double(s.CZ2)},
                           kCollisionBoxColour});
    return scene;
}
