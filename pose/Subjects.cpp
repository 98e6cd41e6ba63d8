/*
 * Works out whose meshes a movable can be shown with, and decodes static meshes. MeshesFromChoices
 * and PlayerBodyOf propose a movable by index, and WithMeshesOf puts that movable's meshes on an
 * existing rig. An equal mesh count is the condition throughout, since meshes are matched to rig
 * positions by number alone.
 */
#include "Subjects.h"

#include "wad/NumberText.h"
#include "wad/ObjectReferences.h"
#include "wad/PellomarError.h"
#include "wad/SlotNames.h"
#include "wad/Wad.h"

#include <string>

std::vector<std::int32_t> MeshesFromChoices(const TWad& wad, std::int64_t m) {
    return TranslateOutOfMemory([&] {
        std::vector<std::int32_t> out;
        if (m < 0 || std::size_t(m) >= wad.Movables.size()) return out;
        const std::uint16_t meshes = wad.Movables[std::size_t(m)].NumMeshes;
        // The movable itself has the same count, so a valid `m` is among its own choices.
        for (std::size_t i = 0; i < wad.Movables.size(); ++i)
            if (wad.Movables[i].NumMeshes == meshes) out.push_back(std::int32_t(i));
        return out;
    });
}

std::optional<std::int32_t> PlayerBodyOf(const TWad& wad, std::int64_t m) {
    if (m < 0 || std::size_t(m) >= wad.Movables.size() || wad.Movables[std::size_t(m)].ObjectId != kLaraObjectId)
        return std::nullopt;
    std::optional<std::int32_t> body;
    for (std::size_t i = 0; i < wad.Movables.size(); ++i) {
        if (wad.Movables[i].ObjectId != kLaraSkinObjectId) continue;
        if (body) return std::nullopt; // two bodies: neither is the one
        body = std::int32_t(i);
    }
    // WithMeshesOf would throw on unequal counts, so such a body is not offered at all.
    if (body && wad.Movables[std::size_t(*body)].NumMeshes != wad.Movables[std::size_t(m)].NumMeshes) return std::nullopt;
    return body;
}

MovableRig WithMeshesOf(const TWad& wad, const MovableRig& rig, std::int64_t other) {
    return TranslateOutOfMemory([&] {
        if (other < 0 || std::size_t(other) >= wad.Movables.size())
            throw PellomarError("movable " + Num(other) + " does not exist: the WAD has " + Num(std::int64_t(wad.Movables.size())) +
                                " movables");
        const TWadMovable& movable = wad.Movables[std::size_t(other)];
        if (movable.NumMeshes != rig.Meshes.size())
            throw PellomarError("movable " + Num(other) + " has " + Num(movable.NumMeshes) + " meshes, movable " +
                                Num(rig.Movable) + " has " + Num(std::int64_t(rig.Meshes.size())));
        // Added in 64 bits and compared with the end of the run: 15 meshes from StartMesh 10 need
        // 25 pointers, so 25 pass and 24 are refused.
        if (std::int64_t(movable.StartMesh) + movable.NumMeshes > std::int64_t(wad.MeshPointers.size()))
            throw PellomarError("movable " + Num(other) + ": its " + Num(movable.NumMeshes) + " meshes from StartMesh " +
                                Num(movable.StartMesh) + " run past the end of MeshPointers (" +
                                Num(std::int64_t(wad.MeshPointers.size())) + " pointers)");
        // Just the mesh pointers change in the copy. Parents, offsets, animations and the Movable
        // number stay those of `rig`, so it still moves, and is named in errors, as the original
        // movable.
        MovableRig dressed = rig;
        for (std::size_t i = 0; i < dressed.Meshes.size(); ++i)
            dressed.Meshes[i].MeshPointer = std::int32_t(movable.StartMesh + i);
        return dressed;
    });
}

DecodedMesh DecodeStaticMesh(const TWad& wad, std::int64_t s) {
    return TranslateOutOfMemory([&] {
        if (s < 0 || std::size_t(s) >= wad.StaticMeshes.size())
            throw PellomarError("static mesh " + Num(s) + " does not exist: the WAD has " +
                                Num(std::int64_t(wad.StaticMeshes.size())) + " static meshes");
        const std::uint16_t pointer = wad.StaticMeshes[std::size_t(s)].Mesh;
        // MeshPointers is indexed with `pointer` further down, so this check must stay ahead of
        // the decode.
        if (const auto fault = StaticMeshFault(wad, s)) throw PellomarError("static mesh " + Num(s) + fault->Reason);
        try {
            return DecodeMesh(wad.MeshData, wad.MeshPointers[pointer]);
        } catch (const PellomarError& e) {
            // DecodeMesh knows just a byte offset; rethrowing adds which static mesh and which
            // pointer led there.
            throw PellomarError("static mesh " + Num(s) + " (MeshPointers[" + Num(pointer) + "]) does not decode: " + e.what());
        }
    });
}
