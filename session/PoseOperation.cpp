/*
 * Poses one keyframe and returns each mesh's parent and pivot, in rig order, with the bounds of
 * the decoded meshes. The rig comes first, because it decides whether the animation is the
 * movable's own and how many meshes the keyframe is read for.
 */
#include "PoseOperation.h"

#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"
#include "wad/PellomarError.h"

#include <string>

PoseResult PoseKeyframe(const WadSession& session, const PoseRequest& request) {
    return InFileStep(session.Name(), FileStep::Pose, [&] {
        const RecordView wad = session.CommandView();
        const MovableRig rig = BuildRig(wad, request.Movable);
        RequireOwnAnimation(rig, request.Animation);
        const Pose pose =
            PoseRig(rig, ReadKeyframe(wad, request.Animation, request.Frame, std::int64_t(rig.Meshes.size())));
        // Must stay ahead of DecodeRigMeshes, so that an oversized movable is refused before its
        // meshes take memory.
        session.RequireWithinBudget("the meshes of movable " + std::to_string(request.Movable),
                                    session.InputBytes() + RigMeshesDecodeBytes(wad.Wad, rig));
        const RigMeshes meshes = DecodeRigMeshes(wad.Wad, rig);
        PoseResult result;
        for (std::size_t i = 0; i < rig.Meshes.size(); ++i) result.Meshes.push_back({rig.Meshes[i].Parent, pose.Pivot(i)});
        result.Bounds = PosedBounds(pose, meshes);
        result.Problems = meshes.Problems;
        return result;
    });
}
