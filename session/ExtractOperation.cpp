#include "ExtractOperation.h"

#include "objects/ObjectFileNames.h"
#include "wad/MovableAnimations.h"
#include "wad/PellomarError.h"
#include "wad/WorkBudget.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>

namespace {

constexpr const char* kWhat = "the extract";

std::string FolderFile(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

void SaveTo(const OutputWriter& writer, const TWad& wad, const std::string& path) {
    writer.Write(path, FileStep::Save, OutputWriter::Words::Reason, [&](ByteSink& sink) { SaveWad(wad, sink); });
}

ExtractResult ExtractOne(const WadSession& session, ObjectRef object, const std::string& output,
                         const OutputWriter& writer) {
    OutputWriter::RefuseOverInput(session.Path(), output, FileStep::Save, kWhat);
    const TWad& record = session.CommandRecord();
    MoveReport report;
    TWad extract = InFileStep(session.Name(), FileStep::Extract, [&] {
        // The extract is built beside the record, then written.
        session.RequireWithinBudget(kWhat, 2 * session.InputBytes());
        TWad result = ExtractObject(record, object, report);
        session.RequireWithinBudget(kWhat, session.InputBytes() + SavedWadBytes(result));
        return result;
    });
    SaveTo(writer, extract, output);
    FreeWad(extract);
    return {1, {{session.Name(), std::move(report.Warnings)}}, std::nullopt};
}

// What a movable's extract holds besides its animations and what they own:
// its record, its meshes and what they reference, its mesh-tree groups.
// Another movable of the same StartMesh and NumMeshes holds as much.
std::uint64_t MeshPartBytes(const TWad& extract) {
    return SavedWadBytes(extract) - extract.Animations.size() * sizeof(TWadAnimation) -
           extract.StateChanges.size() * sizeof(TWadStateChange) - extract.Dispatches.size() * sizeof(TWadDispatch) -
           extract.Commands.size() * sizeof(std::uint16_t) - extract.Frames.size() * sizeof(std::uint16_t);
}

// What the extracts of `objects` need together, the input included. Static
// meshes whose Mesh points at the same mesh have extracts of the same size
// (each holds its own record, one mesh pointer and what that mesh
// references), so that size is made once.
// Extracts are made only while those made stay within the budget: making
// more only to count them would be the work out of proportion that the
// measure refuses. The rest then count as far as they are known (a movable
// at least as much as the mesh part of one made with its meshes), and the
// refusal says "at least".
void MeasureAll(const WadSession& session, const TWad& record, const MovableAnimationTable& animations,
                const std::vector<ObjectRef>& objects) {
    InFileStep(session.Name(), FileStep::Extract, [&] {
        const std::string what = "the extracts of " + std::to_string(objects.size()) + " objects";
        const WorkLimits& limits = session.Limits();
        const std::uint64_t budget = WorkBudget(session.InputBytes());
        std::uint64_t need = session.InputBytes(), made = session.InputBytes();
        bool whole = true;
        std::map<std::int32_t, std::uint64_t> staticBytes; // by the offset of the static's mesh
        std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint64_t> movableFloor; // by StartMesh, NumMeshes
        for (const ObjectRef& object : objects) {
            // A Mesh past the pointers: its extract is made, and refused.
            const std::size_t pointer =
                object.Kind == ObjectKind::Static ? record.StaticMeshes[std::size_t(object.Index)].Mesh : SIZE_MAX;
            const bool isStatic = pointer < record.MeshPointers.size();
            const std::int32_t mesh = isStatic ? record.MeshPointers[pointer] : 0;
            if (isStatic) {
                if (const auto known = staticBytes.find(mesh); known != staticBytes.end()) {
                    need += known->second;
                    continue;
                }
            }
            const bool isMovable = object.Kind == ObjectKind::Movable;
            const TWadMovable* movable = isMovable ? &record.Movables[std::size_t(object.Index)] : nullptr;
            // Copies: the record's fields are packed.
            const std::pair<std::uint16_t, std::uint16_t> meshes{
                movable ? std::uint16_t(movable->StartMesh) : std::uint16_t(0),
                movable ? std::uint16_t(movable->NumMeshes) : std::uint16_t(0)};
            if (!limits.Lifted && made > budget) {
                whole = false;
                if (const auto floor = movableFloor.find(meshes); isMovable && floor != movableFloor.end())
                    need += floor->second;
                continue;
            }
            MoveReport ignored;
            TWad extract = ExtractObject(record, object, ignored, &animations);
            const std::uint64_t bytes = SavedWadBytes(extract);
            if (isMovable) movableFloor.emplace(meshes, MeshPartBytes(extract));
            FreeWad(extract);
            need += bytes;
            made += bytes;
            if (isStatic) staticBytes.emplace(mesh, bytes);
        }
        if (whole) {
            session.RequireWithinBudget(what, need);
            return;
        }
        // Over the budget already (what was made passed it): a true floor.
        throw PellomarError(what + " would need at least " + ReadableBytesDown(need) + ", more than the budget of " +
                            ReadableBytes(budget) + " for a file of " + ReadableBytes(session.InputBytes()) +
                            (limits.WayOn.empty() ? "" : "; " + limits.WayOn));
    });
}

ExtractResult ExtractAll(const WadSession& session, const std::string& folder, const OutputWriter& writer) {
    const TWad& record = session.CommandRecord();
    const std::vector<ObjectRef> objects = ObjectsOf(record);
    // Every movable's animations once, not once per movable.
    const MovableAnimationTable animations =
        InFileStep(session.Name(), FileStep::Extract, [&] { return MovableAnimationTable(record); });
    MeasureAll(session, record, animations, objects);
    OutputWriter::MakeFolder(folder, FileStep::Save);
    // A file of the folder that is the input under another name (a link to
    // it) is refused before the first is written.
    for (const ObjectRef& object : objects)
        OutputWriter::RefuseOverInput(session.Path(), FolderFile(folder, ObjectFileName(record, object, ".wad")),
                                      FileStep::Save, kWhat);
    ExtractResult result;
    for (const ObjectRef& object : objects) {
        MoveReport report;
        try {
            TWad extract =
                InFileStep(session.Name(), FileStep::Extract, [&] { return ExtractObject(record, object, report, &animations); });
            try {
                SaveTo(writer, extract, FolderFile(folder, ObjectFileName(record, object, ".wad")));
            } catch (...) {
                FreeWad(extract);
                throw;
            }
            FreeWad(extract);
        } catch (const PellomarFileError& e) {
            result.Failure = e;
            return result;
        }
        ++result.Written;
        result.Warnings.push_back({session.Name(), std::move(report.Warnings)});
    }
    return result;
}

} // namespace

ExtractResult Extract(const WadSession& session, const ExtractRequest& request, const OutputWriter& writer) {
    if (request.Object) return ExtractOne(session, *request.Object, request.Output, writer);
    return ExtractAll(session, request.Output, writer);
}
