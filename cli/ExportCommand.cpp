// pellomar-cli export: a movable or a static mesh, or every object of the
// WAD, as glTF 2.0 files for Blender, game engines and web viewers.
#include "CliCommands.h"
#include "CliProgress.h"
#include "CliSession.h"
#include "NumberOptions.h"
#include "OutputOption.h"
#include "PrintableText.h"
#include "StandardStreams.h"

#include "gltf/GltfExport.h"
#include "gltf/PageImages.h"
#include "objects/ObjectFileNames.h"
#include "wad/AtomicFile.h"
#include "wad/PellomarError.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct ExportCommandOptions {
    std::string in;
    std::string out;
    std::optional<std::int64_t> movable, staticMesh, meshesFrom;
    bool all = false;
    std::string scale;  // empty: 1/1024
    std::string format; // empty: by the extension, or glb
    std::string rig = "nodes";
    std::optional<std::string> animations; // none: every one
};

double ScaleOf(const std::string& text) {
    if (text.empty()) return 1.0 / 1024;
    std::string problem;
    return ParseScale(text, problem).value(); // the option's check let only a scale through
}

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::optional<GltfFormat> FormatOfName(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (EndsWith(lower, ".glb")) return GltfFormat::Binary;
    if (EndsWith(lower, ".gltf")) return GltfFormat::Json;
    return std::nullopt;
}

std::optional<GltfFormat> FormatOption(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text == "gltf" ? GltfFormat::Json : GltfFormat::Binary; // the option's check allows only these two
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::ostream& standardOutput) {
    InFileStep(OutputName(path), FileStep::Export, [&] {
        if (IsStandardStream(path)) {
            StandardOutputSink sink(standardOutput);
            sink.Write(bytes.data(), bytes.size());
            sink.Finish();
            return;
        }
        AtomicFileWriter writer(path, SystemFileLayer(), AtomicFileStageWords::Named);
        writer.Write(bytes.data(), bytes.size());
        writer.Commit();
    });
}

class Exporter {
public:
    Exporter(const ExportCommandOptions& o, CliStreams io, WadSession& session, const RecordView& record,
             GltfFormat format)
        : o_(o), io_(io), session_(session), record_(record), pages_(session.Wad()) {
        options_.Space.Scale = ScaleOf(o.scale);
        options_.Format = format;
        options_.MeshesFrom = o.meshesFrom;
        options_.Rig = o.rig == "skin" ? GltfRig::Skin : GltfRig::Nodes;
        if (o.animations) options_.Animations = ParseAnimationChoice(*o.animations); // checked by the option
        options_.RequireWithinBudget = [&session](const std::string& what, std::uint64_t bytes) {
            session.RequireWithinBudget(what, bytes);
        };
    }

    // Exports one object to `path`; a failure throws the line that names it.
    void Export(ObjectRef target, const std::string& path) {
        RefuseOutputOverInput(o_.in, path, FileStep::Export, "the export");
        const ExportedFile file = InFileStep(session_.Name(), FileStep::Export,
                                             [&] { return ExportObject(record_, target, options_, pages_); });
        if (!file.Warnings.empty()) DrawProgress(io_.err, "");
        for (const std::string& warning : file.Warnings)
            io_.err << Printable(session_.Name()) << ": warning: " << ExportObjectName(session_.Wad(), target) << ": " << warning << '\n';
        WriteFile(path, file.Bytes, io_.out);
    }

    std::string FileName(ObjectRef target) const {
        return ObjectFileName(session_.Wad(), target, GltfExtension(options_.Format));
    }

private:
    const ExportCommandOptions& o_;
    CliStreams io_;
    WadSession& session_;
    const RecordView& record_; // the session's record as exported
    PageImages pages_;
    ExportOptions options_;
};

int ExportAll(const ExportCommandOptions& o, CliStreams io, WadSession& session, const RecordView& record,
              GltfFormat format) {
    InFileStep(o.out, FileStep::Export, [&] {
        std::error_code ec;
        if (std::filesystem::exists(o.out, ec) && !std::filesystem::is_directory(o.out, ec))
            throw PellomarError("it is not a folder");
        std::filesystem::create_directories(o.out, ec);
        if (ec) throw PellomarError("cannot make the folder: " + ec.message());
    });
    Exporter exporter(o, io, session, record, format);
    const std::vector<ObjectRef> targets = ObjectsOf(session.Wad());
    std::size_t failed = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const std::string name = exporter.FileName(targets[i]);
        DrawProgress(io.err, "Exporting " + std::to_string(i + 1) + " of " + std::to_string(targets.size()) + ": " + name);
        try {
            exporter.Export(targets[i], (std::filesystem::path(o.out) / name).string());
        } catch (const PellomarError& e) {
            DrawProgress(io.err, "");
            io.err << Printable(e.what()) << '\n';
            ++failed;
        }
    }
    DrawProgress(io.err, "");
    if (failed > 0) {
        io.err << Printable(session.Name()) << ": " << failed << " of " << targets.size() << " objects not exported\n";
        return kExitError;
    }
    return kExitOk;
}

int RunExport(const ExportCommandOptions& o, CliStreams io) {
    std::optional<GltfFormat> format = FormatOption(o.format);
    if (!o.all && !IsStandardStream(o.out)) {
        const std::optional<GltfFormat> byName = FormatOfName(o.out);
        if (!byName)
            throw PellomarFileError(Printable(o.out), FileStep::Export,
                                    "the name ends neither in .glb (binary glTF) nor in .gltf (glTF as JSON)");
        if (format && *format != *byName)
            throw PellomarFileError(Printable(o.out), FileStep::Export, "the name's extension disagrees with --format");
        format = byName;
    }
    WadSession session = OpenInput(o.in);
    // The record as the window shows it: with the outline's repairs.
    const std::unique_ptr<RepairedWad> repaired = session.Repaired();
    const RecordView record = repaired->View();
    const GltfFormat chosen = format.value_or(GltfFormat::Binary);
    if (o.all) return ExportAll(o, io, session, record, chosen);
    Exporter exporter(o, io, session, record, chosen);
    exporter.Export(o.movable ? ObjectRef{ObjectKind::Movable, *o.movable} : ObjectRef{ObjectKind::Static, *o.staticMesh},
                    o.out);
    return kExitOk;
}

} // namespace

void RegisterExportCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto o = std::make_shared<ExportCommandOptions>();
    CLI::App* command = app.add_subcommand(
        "export", "Write a movable (its meshes, textures, node tree and every animation) or a static mesh as glTF 2.0, "
                  "for Blender and other programs; --all writes every object into a folder");
    command->add_option("IN", o->in, "WAD file to read (version 129)")->required();
    CLI::Option* movable =
        command->add_option("--movable", o->movable, "Movable index (from 0)")->check(IndexNumber());
    CLI::Option* staticMesh =
        command->add_option("--static", o->staticMesh, "Static mesh index (from 0)")->check(IndexNumber());
    CLI::Option* all = command->add_flag("--all", o->all,
                                         "Every movable and static mesh, one file each, into the folder -o names "
                                         "(made when missing): movable-018-object-041-BADDY_1.glb, static-004-object-012-FURNITURE2.glb; "
                                         "a number without a slot name has none: movable-109-object-470.glb");
    movable->excludes(staticMesh)->excludes(all);
    staticMesh->excludes(all);
    command->add_option("--meshes-from", o->meshesFrom,
                        "Show the movable's rig and animations with the meshes of this movable (same mesh count)")
        ->needs(movable)
        ->check(IndexNumber());
    command->add_option("--rig", o->rig,
                        "nodes (the default): each mesh on its node of the node tree; skin: the node tree as the "
                        "joints of a skin, each mesh weighted wholly to its joint (Blender makes an armature of it)")
        ->check(CLI::IsMember({"nodes", "skin"}));
    command->add_option("--animations", o->animations,
                        "Only these of the movable's animations, counted from its first (0): indexes and ranges "
                        "such as 0,5,100-110")
        ->needs(movable)
        ->check([](const std::string& text) {
            try {
                ParseAnimationChoice(text);
                return std::string();
            } catch (const PellomarError& e) {
                return std::string(e.what());
            }
        });
    command->add_option("--scale", o->scale, "glTF units per WAD unit: a positive decimal or p/q (default 1/1024: "
                                             "one 1024-unit sector is one metre)")
        ->check(ScaleNumber());
    command->add_option("--format", o->format, "glb (binary, the default) or gltf (JSON); without --all the "
                                               "output's extension decides")
        ->check(CLI::IsMember({"glb", "gltf"}));
    AddOutputOption(*command, o->out, "File to write (.glb or .gltf, replaced only on success), or with --all the folder")
        ->required();
    command->callback([o, io, &action] {
        if (!o->movable && !o->staticMesh && !o->all)
            throw CLI::RequiredError("one of --movable, --static and --all");
        if (o->all && IsStandardStream(o->out))
            throw CLI::ValidationError("export", "--all writes one file per object into a folder, not to standard output");
        action = [o, io] { return RunExport(*o, io); };
    });
}
