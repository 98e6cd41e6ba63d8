#pragma once
// Export: one object of the WAD, a movable or a static mesh, as a glTF 2.0
// file; or every object, one file each, into a folder, as one run with one
// budget (SessionOperation.h).
#include "SessionOperation.h"

#include "gltf/ExportChoices.h"
#include "gltf/GltfDocument.h"
#include "gltf/GltfExport.h" // ExportObjectName, how the faces name what they export
#include "objects/ObjectMove.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ExportRequest {
    std::optional<ObjectRef> Object;       // none: every object, into the folder Output names
    std::optional<std::int64_t> MeshesFrom; // a movable whose meshes replace the object's (same count)
    // The object was named by its slot name: without MeshesFrom, LARA comes
    // with the meshes of the WAD's LARA_SKIN (DefaultMeshesFrom, ObjectNaming.h).
    bool ChosenByName = false;
    GltfRig Rig = GltfRig::Nodes;
    std::optional<AnimationChoice> Animations; // of a movable; none: every one
    double Scale = 1.0 / 1024;             // glTF units per WAD unit
    GltfFormat Format = GltfFormat::Binary;
    std::string Output;
    OperationProgress Progress;            // told before each object of an --all run
};

// One object's outcome: written with its warnings (what was left out), or
// not written, with the line that says why.
struct ExportedObject {
    std::string Name; // "movable 18", "static mesh 4"
    std::vector<std::string> Warnings;
    std::optional<PellomarFileError> Failure;
};

struct ExportResult {
    std::vector<ExportedObject> Objects; // in the WAD's order
    std::size_t Failed = 0;
    // What the export chose by itself and the face says: "movable 0 (ObjectId
    // 0, LARA) is exported with the meshes of movable 8 (...), ..."; empty for none.
    std::string MeshesNote;
};

// Whether every coordinate of every export at `scale` stays a finite number
// of the file: a WAD coordinate is at most 2^31 units from its origin.
bool ScaleKeepsCoordinatesFinite(double scale);

// The format an output's name asks for: .glb, .gltf, or none (another
// extension). A stream output (IsStreamOutput: standard output, a device, a
// pipe) has no extension to ask: it takes the format chosen, or binary glTF.
std::optional<GltfFormat> FormatOfName(const std::string& name);

// The object (or every object, each measured first and all of them together
// against the budget before the first is built) exported from the record as
// commands see it and written through `writer`. With one object a failure
// throws "<file>: cannot export: ..."; with every object one that cannot be
// exported is listed and the others are written.
ExportResult Export(const WadSession& session, const ExportRequest& request, const OutputWriter& writer);

// The glTF extension of a format (".glb", ".gltf"), for the names of files.
std::string ExportExtension(GltfFormat format);
