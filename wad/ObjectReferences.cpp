/*
 * Tests whether the mesh fields of a movable or a static mesh stay inside the arrays they index,
 * and describes the first one that does not. The functions only compare indexes and counts with
 * array sizes; they read none of the elements referred to.
 */
#include "ObjectReferences.h"

#include "MeshTree.h"
#include "NumberText.h"

namespace {

// Bytes of the fields within their records (WadRecords.h).
constexpr std::uint64_t kNumMeshesByte = 4, kStartMeshByte = 6, kMeshTreeByte = 8, kStaticMeshByte = 4;

} // namespace

std::optional<ObjectReferenceFault> MovableMeshFault(const TWad& wad, std::span<const std::int32_t> meshTree,
                                                     std::int64_t m) {
    const TWadMovable& movable = wad.Movables[std::size_t(m)];
    const std::int64_t meshes = movable.NumMeshes;
    // A count of 0 has to leave here, since the group count below is meshes - 1 and would become
    // negative.
    if (meshes == 0) return ObjectReferenceFault{"NumMeshes", 0, ">= 1", kNumMeshesByte, " has no meshes (NumMeshes 0)"};
    const auto pointers = std::int64_t(wad.MeshPointers.size());
    // With 10 pointers, 3 meshes from StartMesh 8 end at 11, and the limit reads <= 7.
    if (movable.StartMesh + meshes > pointers)
        return ObjectReferenceFault{"StartMesh", movable.StartMesh, "<= " + Num(pointers - meshes), kStartMeshByte,
                                    ": its " + Num(meshes) + " meshes from StartMesh " + Num(movable.StartMesh) +
                                        " run past the end of MeshPointers (" + Num(pointers) + " pointers)"};
    const auto treeWords = std::int64_t(meshTree.size());
    const std::int64_t firstWord = movable.MeshTree;
    // The first mesh has no group, so 4 meshes need 12 words and a single mesh needs none.
    // MeshTree counts words, not groups: 12 words from word 20 of 30 would end at 32, so the limit
    // is 18.
    const std::int64_t groupWords = std::int64_t{kMeshGroupWords} * (meshes - 1);
    if (firstWord + groupWords > treeWords)
        return ObjectReferenceFault{"MeshTree", firstWord, "<= " + Num(treeWords - groupWords), kMeshTreeByte,
                                    ": the mesh-tree groups of its " + Num(meshes - 1) +
                                        " meshes after the first, from word " + Num(firstWord) +
                                        ", run past the end of MeshTree (" + Num(treeWords) + " words)"};
    return std::nullopt;
}

std::optional<ObjectReferenceFault> StaticMeshFault(const TWad& wad, std::int64_t s) {
    const std::uint16_t mesh = wad.StaticMeshes[std::size_t(s)].Mesh;
    const auto pointers = std::int64_t(wad.MeshPointers.size());
    // Mesh is unsigned, so only the upper bound needs a test.
    if (mesh < pointers) return std::nullopt;
    return ObjectReferenceFault{"Mesh", mesh, "< " + Num(pointers), kStaticMeshByte,
                                ": its Mesh " + Num(mesh) + " is past the end of MeshPointers (" + Num(pointers) +
                                    " pointers)"};
}
