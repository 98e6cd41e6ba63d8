/*
 * Builds a movable's rig from its record: consecutive mesh pointers, the parent and offset of each
 * mesh, and the range of its animations. The parents come from replaying the mesh tree's push and
 * pop flags over a stack, which leaves them as plain indices for the pose code.
 */
#include "MovableRig.h"

#include "wad/MeshTree.h"
#include "wad/NumberText.h"
#include "wad/ObjectReferences.h"
#include "wad/PellomarError.h"
#include "wad/RecordView.h"
#include "wad/Wad.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

constexpr auto kGroupWords = std::int64_t{kMeshGroupWords};

const TWadMovable& MovableAt(const TWad& wad, std::int64_t m) {
    if (m < 0 || m >= std::int64_t(wad.Movables.size()))
        throw PellomarError("movable " + Num(m) + " does not exist: the WAD has " + Num(std::int64_t(wad.Movables.size())) +
                            " movables");
    return wad.Movables[std::size_t(m)];
}

} // namespace

namespace {

MovableRig RigOf(const RecordView& view, std::int64_t m) {
    const TWad& wad = view.Wad;
    const TWadMovable& movable = MovableAt(wad, m);
    const std::string who = "movable " + Num(m);
    // Has to come before the sizes and the span below, which take the record's mesh count and tree
    // position as they are.
    if (const auto fault = MovableMeshFault(wad, view.MeshTree, m)) throw PellomarError(who + fault->Reason);
    const std::int64_t meshes = movable.NumMeshes;
    const std::int64_t firstWord = movable.MeshTree;

    MovableRig rig;
    rig.Movable = std::int32_t(m);
    rig.Animations = MovableAnimations(view, m);
    rig.Meshes.resize(std::size_t(meshes));
    for (std::int64_t i = 0; i < meshes; ++i) rig.Meshes[std::size_t(i)].MeshPointer = std::int32_t(movable.StartMesh + i);

    // Each mesh starts from the previous one, or from one taken back from the
    // stack (a pop); a push keeps the current one on the stack. An empty stack
    // leaves the current one as it is. A damaged flag reads as 0, as the
    // outline repairs it.
    const std::span<const std::int32_t> groups(view.MeshTree.data() + firstWord, std::size_t(kGroupWords * (meshes - 1)));
    std::vector<std::int32_t> stack;
    std::int32_t current = 0;
    // Starts at 1 because mesh 0 has no group and keeps its parent of -1; mesh i reads group i -
    // 1. With the flags push, none, pop for meshes 1 to 3, mesh 1 hangs from 0, mesh 2 from 1, and
    // mesh 3 from 0 again. A parent is thus an earlier mesh, which PoseRig relies on.
    for (std::int64_t i = 1; i < meshes; ++i) {
        const MeshGroup group = DecodeMeshGroup(groups, std::size_t(i - 1));
        if (Pops(group.Flag) && !stack.empty()) {
            current = stack.back();
            stack.pop_back();
        }
        // Comes after the pop, so a group that does both takes its parent from the stack and
        // leaves it there for a later sibling.
        if (Pushes(group.Flag)) stack.push_back(current);
        RigMesh& mesh = rig.Meshes[std::size_t(i)];
        mesh.Parent = current;
        mesh.Offset = {double(group.Dx), double(group.Dy), double(group.Dz)};
        current = std::int32_t(i);
    }
    return rig;
}

} // namespace

MovableRig BuildRig(const RecordView& wad, std::int64_t m) {
    return TranslateOutOfMemory([&] { return RigOf(wad, m); });
}

void RequireOwnAnimation(const MovableRig& rig, std::int64_t a) {
    if (rig.Animations.Contains(a)) return;
    // End is one past the last animation, hence the - 1; an empty range has no last one and gets
    // its own wording.
    throw PellomarError("animation " + std::to_string(a) + " is not one of movable " + std::to_string(rig.Movable) +
                        "'s animations" +
                        (rig.Animations.Count() == 0 ? std::string(" (it has none)")
                                                     : " (" + std::to_string(rig.Animations.First) + " to " +
                                                           std::to_string(rig.Animations.End - 1) + ")"));
}
