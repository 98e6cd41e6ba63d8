/*
 * Moves each decoded vertex by its own mesh's transform and grows one box around the results; pose
 * and meshes must come from the same rig, as they are matched by index.
 */
#include "PoseBounds.h"

#include <algorithm>
#include <cassert>

std::optional<PoseBox> PosedBounds(const Pose& pose, const RigMeshes& meshes) {
    assert(pose.Meshes.size() == meshes.Count());
    std::optional<PoseBox> box;
    for (std::size_t i = 0; i < meshes.Count(); ++i) {
        const DecodedMesh* mesh = meshes.At(i);
        if (!mesh) continue;
        for (const MeshVertex& v : mesh->Vertices) {
            const Vec3 p = pose.Meshes[i].Apply({double(v.X), double(v.Y), double(v.Z)});
            if (!box) {
                // The first point becomes both corners, so the origin is not drawn into the box.
                box = PoseBox{p, p};
                continue;
            }
            box->Min = {std::min(box->Min.X, p.X), std::min(box->Min.Y, p.Y), std::min(box->Min.Z, p.Z)};
            box->Max = {std::max(box->Max.X, p.X), std::max(box->Max.Y, p.Y), std::max(box->Max.Z, p.Z)};
        }
    }
    return box;
}
