#pragma once
// The references of an object into the record's arrays, each written once:
// the rig, the object mover, the export and the check all ask these, so that
// whatever a command refuses for an object's references the check reports
// at the field that holds it.
//
//   movable   NumMeshes 0; NumMeshes meshes from StartMesh past MeshPointers;
//             the NumMeshes - 1 mesh-tree groups from MeshTree past MeshTree
//             (the mesh tree as the commands read it: pass the repaired one);
//             Animation (MovableAnimations.h)
//   static    Mesh past MeshPointers
#include "Wad.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct ObjectReferenceFault {
    std::string Field;            // "NumMeshes", "StartMesh", "MeshTree", "Mesh"
    std::int64_t Value = 0;       // the field's value
    std::string Limit;            // what it must satisfy
    std::uint64_t FieldByte = 0;  // where the field lies within its record
    // How a refusal goes on after the object's name: " has no meshes
    // (NumMeshes 0)" or ": its 3 meshes from StartMesh 2 run past ...".
    std::string Reason;
};

// The first fault of movable `m`'s mesh references, or none. `m` must be a movable of the record.
std::optional<ObjectReferenceFault> MovableMeshFault(const TWad& wad, std::span<const std::int32_t> meshTree,
                                                     std::int64_t m);
// The fault of static mesh `s`'s mesh reference, or none. `s` must be a static mesh of the record.
std::optional<ObjectReferenceFault> StaticMeshFault(const TWad& wad, std::int64_t s);
