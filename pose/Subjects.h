#pragma once
// What else the preview can show besides a movable with its own meshes: a
// movable's rig and animations dressed in the meshes of another movable (a
// character's animations and its visible body are two movables in stock
// WADs), and a static mesh.
#include "MeshDecode.h"
#include "MovableRig.h"

#include <cstdint>
#include <optional>
#include <vector>

struct TWad;

// The movables whose meshes can dress movable `m`: those with as many meshes
// (NumMeshes), `m` itself included. Empty when `m` is no movable.
std::vector<std::int32_t> MeshesFromChoices(const TWad& wad, std::int64_t m);

// The movable whose meshes show movable `m` as the game shows it, when `m` is
// the player's animation slot (LARA, which holds only placeholder meshes):
// the WAD's one LARA_SKIN with as many meshes. Nothing otherwise, and when
// the WAD has no such LARA_SKIN or more than one.
std::optional<std::int32_t> PlayerBodyOf(const TWad& wad, std::int64_t m);

// `rig` with the mesh pointers of movable `other` (its StartMesh onwards)
// in place of its own; parents, offsets and animations stay. Throws
// PellomarError when `other` is no movable, has another number of meshes or
// its meshes run past the end of MeshPointers.
MovableRig WithMeshesOf(const TWad& wad, const MovableRig& rig, std::int64_t other);

// The mesh of static mesh `s` (StaticMeshes[s].Mesh indexes MeshPointers).
// Throws PellomarError saying why when `s` is no static mesh, its Mesh is
// past MeshPointers or the mesh does not decode.
DecodedMesh DecodeStaticMesh(const TWad& wad, std::int64_t s);
