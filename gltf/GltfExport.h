#pragma once
// One object of a WAD, a movable or a static mesh, as a glTF 2.0 file: its
// meshes with their texture pages, for a movable the node tree of its rig
// (one node "Mesh NN" per mesh, its translation the pivot offset from its
// parent; or that tree as the joints of a skin) and its animations (every
// one, or those chosen), in one scene named by the object's slot name
// (unnamed for a number past the slot names). The one call the command line
// and the window make.
#include "ExportChoices.h"
#include "GltfDocument.h"
#include "GltfSpace.h"

#include "objects/ObjectMove.h"
#include "wad/RecordView.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class PageImages;

struct ExportOptions {
    GltfSpace Space;                          // the scale (1/1024 by default)
    GltfFormat Format = GltfFormat::Binary;
    std::optional<std::int64_t> MeshesFrom;   // a movable whose meshes replace the target's (same count)
    GltfRig Rig = GltfRig::Nodes;
    std::optional<AnimationChoice> Animations; // the movable's animations to write; none: every one
    // Called with what the export would need before it is built; refuses by
    // throwing (the work budget). Empty: no limit.
    std::function<void(const std::string& what, std::uint64_t bytes)> RequireWithinBudget;
    // Called, before RequireWithinBudget, with the same need and the part of
    // it that is the file written (for a run of several exports, whose files
    // add up while the rest is held one export at a time). Empty: not told.
    std::function<void(std::uint64_t bytes, std::uint64_t fileBytes)> Measured;
};

struct ExportedFile {
    std::vector<std::uint8_t> Bytes;
    // What was left out or shown plainly, one line each ("animation 12 is left
    // out: ..."); the export succeeded all the same.
    std::vector<std::string> Warnings;
};

// Exports `target` of the record, which must be version 129 (the texture
// layout the level editor writes), its animations and mesh tree as the view
// shows them (a record converts to the view of itself; the commands export
// the repaired view, RepairedWad.h). Throws PellomarError with the reason
// when the object cannot be exported at all. `pages` must view this record;
// it keeps the page images for later exports of the same run.
ExportedFile ExportObject(const RecordView& wad, ObjectRef target, const ExportOptions& options, PageImages& pages);

// ".glb" or ".gltf".
const char* GltfExtension(GltfFormat format);

// "movable 8 (ObjectId 8, LARA_SKIN)", "static 0 (IdObj 1, PLANT1)": how
// messages name the target (ObjectName).
std::string ExportObjectName(const TWad& wad, ObjectRef target);
