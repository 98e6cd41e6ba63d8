#include "ExportOperation.h"

#include "gltf/GltfExport.h"
#include "gltf/PageImages.h"
#include "ObjectNaming.h"
#include "objects/ObjectFileNames.h"
#include "wad/MovableAnimations.h"
#include "wad/PellomarError.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace {

constexpr const char* kWhat = "the export";

// What ExportObject would need, from its own measure: the export hands its
// need over before it builds anything, and the measure stops it there with
// this (no PellomarError, so that nothing takes it for a refusal).
struct Measured {
    std::uint64_t Bytes = 0;     // held while the export is made, its file included
    std::uint64_t FileBytes = 0; // the file written
};

ExportOptions OptionsOf(const WadSession& session, const ExportRequest& request) {
    ExportOptions options;
    options.Space.Scale = request.Scale;
    options.Format = request.Format;
    options.MeshesFrom = request.MeshesFrom;
    options.Rig = request.Rig;
    options.Animations = request.Animations;
    options.RequireWithinBudget = [&session](const std::string& what, std::uint64_t bytes) {
        session.RequireWithinBudget(what, bytes);
    };
    return options;
}

// The need of one object's export; throws the export's refusal (the budget's
// for this object alone included), reason only.
Measured MeasureObject(const RecordView& view, ObjectRef object, const ExportOptions& options, PageImages& pages) {
    ExportOptions measuring = options;
    Measured need;
    bool measured = false; // the checks before the whole need (the meshes' decoding) go on to it
    measuring.Measured = [&need, &measured](std::uint64_t bytes, std::uint64_t fileBytes) {
        need = {bytes, fileBytes};
        measured = true;
    };
    measuring.RequireWithinBudget = [&options, &measured](const std::string& what, std::uint64_t bytes) {
        if (options.RequireWithinBudget) options.RequireWithinBudget(what, bytes);
        if (measured) throw Measured{};
    };
    try {
        ExportObject(view, object, measuring, pages);
    } catch (const Measured&) {
    }
    return need;
}

std::string FolderFile(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

ExportResult ExportOne(const WadSession& session, const ExportRequest& request, const OutputWriter& writer) {
    const ObjectRef object = *request.Object;
    OutputWriter::RefuseOverInput(session.Path(), request.Output, FileStep::Export, kWhat);
    const RecordView view = session.CommandView();
    PageImages pages(view.Wad);
    ExportOptions options = OptionsOf(session, request);
    ExportResult result;
    // Asked for by name, the player's animation slot comes with the body the game shows on it.
    if (!options.MeshesFrom) {
        if (const std::optional<std::int32_t> body = DefaultMeshesFrom(view.Wad, {object, request.ChosenByName})) {
            options.MeshesFrom = *body;
            result.MeshesNote = ObjectName(view.Wad, object) + " is exported with the meshes of " +
                                ObjectName(view.Wad, {ObjectKind::Movable, *body}) + ", as the game shows it; by its index, " +
                                std::to_string(object.Index) + ", it keeps its own";
        }
    }
    ExportedFile file = InFileStep(session.Name(), FileStep::Export, [&] { return ExportObject(view, object, options, pages); });
    ExportedObject& done = result.Objects.emplace_back();
    done.Name = ExportObjectName(view.Wad, object);
    done.Warnings = std::move(file.Warnings);
    try {
        writer.Write(request.Output, FileStep::Export, OutputWriter::Words::Stage, file.Bytes);
    } catch (const PellomarFileError& e) {
        done.Failure = e;
        result.Failed = 1;
    }
    return result;
}

ExportResult ExportAll(const WadSession& session, const ExportRequest& request, const OutputWriter& writer) {
    RecordView view = session.CommandView();
    // Every movable's animations once, not once per movable.
    const MovableAnimationTable animations =
        InFileStep(session.Name(), FileStep::Export, [&] { return MovableAnimationTable(view.Wad); });
    view.AnimationTable = &animations;
    PageImages pages(view.Wad);
    const ExportOptions options = OptionsOf(session, request);
    const std::vector<ObjectRef> objects = ObjectsOf(view.Wad);
    const std::string extension = ExportExtension(request.Format);

    // Every object is measured before the first is built: one that cannot be
    // exported is listed now, and those that can are held to the budget
    // together: the input, the most one export holds while it is made, and
    // every file written.
    ExportResult result;
    result.Objects.resize(objects.size());
    std::uint64_t written = 0, held = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        ExportedObject& outcome = result.Objects[i];
        outcome.Name = ExportObjectName(view.Wad, objects[i]);
        const std::string path = FolderFile(request.Output, ObjectFileName(view.Wad, objects[i], extension));
        try {
            OutputWriter::RefuseOverInput(session.Path(), path, FileStep::Export, kWhat);
            const Measured need = InFileStep(session.Name(), FileStep::Export,
                                             [&] { return MeasureObject(view, objects[i], options, pages); });
            written += need.FileBytes;
            held = std::max(held, need.Bytes - need.FileBytes);
        } catch (const PellomarFileError& e) {
            outcome.Failure = e;
        }
    }
    InFileStep(session.Name(), FileStep::Export, [&] {
        session.RequireWithinBudget("the exports of " + std::to_string(objects.size()) + " objects",
                                    session.InputBytes() + held + written);
    });
    OutputWriter::MakeFolder(request.Output, FileStep::Export);

    for (std::size_t i = 0; i < objects.size(); ++i) {
        ExportedObject& outcome = result.Objects[i];
        const std::string name = ObjectFileName(view.Wad, objects[i], extension);
        if (request.Progress) request.Progress(i + 1, objects.size(), name);
        if (outcome.Failure) {
            ++result.Failed;
            continue;
        }
        try {
            ExportedFile file = InFileStep(session.Name(), FileStep::Export,
                                           [&] { return ExportObject(view, objects[i], options, pages); });
            outcome.Warnings = std::move(file.Warnings);
            writer.Write(FolderFile(request.Output, name), FileStep::Export, OutputWriter::Words::Stage, file.Bytes);
        } catch (const PellomarFileError& e) {
            outcome.Failure = e;
            ++result.Failed;
        }
    }
    return result;
}

} // namespace

bool ScaleKeepsCoordinatesFinite(double scale) {
    constexpr double kLargestCoordinate = 2147483648.0; // 2^31 units
    return std::isfinite(scale) && scale * kLargestCoordinate <= double(std::numeric_limits<float>::max());
}

std::optional<GltfFormat> FormatOfName(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const auto endsWith = [&](std::string_view tail) {
        return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (endsWith(".glb")) return GltfFormat::Binary;
    if (endsWith(".gltf")) return GltfFormat::Json;
    return std::nullopt;
}

ExportResult Export(const WadSession& session, const ExportRequest& request, const OutputWriter& writer) {
    return request.Object ? ExportOne(session, request, writer) : ExportAll(session, request, writer);
}

std::string ExportExtension(GltfFormat format) { return GltfExtension(format); }
