// pellomar-cli export: a movable or a static mesh, or every object of the
// WAD, as glTF 2.0 files for Blender, game engines and web viewers.
#include "CliCommands.h"
#include "CliProgress.h"
#include "CliSession.h"
#include "NumberOptions.h"
#include "OutputOption.h"
#include "PrintableText.h"
#include "StandardStreams.h"

#include "session/ExportOperation.h"
#include "session/ObjectNaming.h"
#include "wad/PellomarError.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Filled while the command line is parsed and read by RunExport afterwards. The texts stay as
// typed and are turned into values there, behind the checks set at registration. An empty optional
// means the option was not given.
struct ExportCommandOptions {
    std::string in;
    std::string out;
    std::optional<std::string> movable, staticMesh, meshesFrom; // an index or a slot name
    bool all = false;
    std::string scale;  // empty: 1/1024
    std::string format; // empty: by the extension, or glb
    std::string rig = "nodes";
    std::optional<std::string> animations; // none: every one
};

// Takes text that has passed the ScaleNumber check: if ParseScale gave no value, value() would
// throw std::bad_optional_access instead of a usage error. Empty text is the default, with which a
// length of 512 WAD units comes out as 0.5.
double ScaleOf(const std::string& text) {
    if (text.empty()) return 1.0 / 1024;
    std::string problem;
    return ParseScale(text, problem).value(); // the option's check let only a scale through
}

// Keeps "not given" apart from "glb given": RunExport compares a given format with the output's
// extension, while nullopt lets the extension decide.
std::optional<GltfFormat> FormatOption(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text == "gltf" ? GltfFormat::Json : GltfFormat::Binary; // the option's check allows only these two
}

int ReportExport(const WadSession& session, const ExportResult& result, bool all, CliStreams io) {
    DrawProgress(io.err, "");
    if (!result.MeshesNote.empty()) io.err << Printable(session.Name()) << ": " << result.MeshesNote << '\n';
    for (const ExportedObject& object : result.Objects) {
        for (const std::string& warning : object.Warnings)
            io.err << Printable(session.Name()) << ": warning: " << object.Name << ": " << warning << '\n';
        if (!object.Failure) continue;
        // A single export has its failure thrown, after the object's warnings were printed. With
        // --all the failure becomes one line and the loop goes on, so a run where 2 of 150 objects
        // fail names both, ends with "2 of 150 objects not exported" and returns kExitError.
        if (!all) throw *object.Failure;
        io.err << Printable(object.Failure->what()) << '\n';
    }
    if (result.Failed > 0) {
        io.err << Printable(session.Name()) << ": " << result.Failed << " of " << result.Objects.size()
               << " objects not exported\n";
        return kExitError;
    }
    return kExitOk;
}

int RunExport(const ExportCommandOptions& o, CliStreams io) {
    std::optional<GltfFormat> format = FormatOption(o.format);
    // These checks stand before OpenInput, so a wrong name is refused without reading the WAD. A
    // folder (--all) or a stream has no extension to go by; there format stays as --format gave
    // it, or empty, which later becomes Binary.
    if (!o.all && !IsStreamOutput(o.out)) {
        const std::optional<GltfFormat> byName = FormatOfName(o.out);
        if (!byName)
            throw PellomarFileError(Printable(o.out), FileStep::Export,
                                    "the name ends neither in .glb (binary glTF) nor in .gltf (glTF as JSON)");
        // With --format given, both must agree: -o a.gltf --format glb sets Json against Binary
        // and is refused.
        if (format && *format != *byName)
            throw PellomarFileError(Printable(o.out), FileStep::Export, "the name's extension disagrees with --format");
        format = byName;
    }
    const WadSession session = OpenInput(o.in);
    ExportRequest request;
    // The two options exclude each other, so the conditional below may take "not movable" as
    // static. With --all neither is set and request.Object keeps its initial state.
    if (o.movable || o.staticMesh) {
        const ObjectChoice chosen = o.movable ? ChooseSessionObject(session, ObjectKind::Movable, *o.movable, FileStep::Export)
                                              : ChooseSessionObject(session, ObjectKind::Static, *o.staticMesh, FileStep::Export);
        request.Object = chosen.Object;
        // Export has to know whether a name or an index was typed, because LARA by name comes with
        // the meshes of LARA_SKIN.
        request.ChosenByName = chosen.ByName;
    }
    if (o.meshesFrom)
        request.MeshesFrom = ChooseSessionObject(session, ObjectKind::Movable, *o.meshesFrom, FileStep::Export).Object.Index;
    request.Rig = o.rig == "skin" ? GltfRig::Skin : GltfRig::Nodes;
    if (o.animations) request.Animations = ParseAnimationChoice(*o.animations); // checked by the option
    request.Scale = ScaleOf(o.scale);
    request.Format = format.value_or(GltfFormat::Binary);
    request.Output = o.out;
    // Captures the parameter io by reference, which holds because Export is called and finished
    // within this function.
    request.Progress = [&io](std::size_t place, std::size_t count, const std::string& name) {
        DrawProgress(io.err, "Exporting " + std::to_string(place) + " of " + std::to_string(count) + ": " + name);
    };
    StandardOutputSink standardOutput(io.out);
    // Export runs as an argument and so completes before ReportExport starts. The sink has to
    // outlive that call, since the writer is given only its address.
    return ReportExport(session, Export(session, request, OutputWriter(&standardOutput)), o.all, io);
}

} // namespace

void RegisterExportCommand(CLI::App& app, CliStreams io, CliAction& action) {
    // CLI11 keeps references to these fields and fills them during the later parse, so they live
    // in a shared object that the callback and the action hold on to after this function returns.
    auto o = std::make_shared<ExportCommandOptions>();
    CLI::App* command = app.add_subcommand(
        "export", "Write a movable (its meshes, textures, node tree and every animation) or a static mesh as glTF 2.0, "
                  "for Blender and other programs; --all writes every object into a folder");
    command->add_option("IN", o->in, "WAD file to read (version 129)")->required();
    CLI::Option* movable =
        command->add_option("--movable", o->movable,
                            "Movable: its index (from 0) or its slot name in any case (lara_skin); LARA by name comes "
                            "with the meshes of the WAD's LARA_SKIN")
            ->check(IndexOrSlotName());
    CLI::Option* staticMesh =
        command->add_option("--static", o->staticMesh, "Static mesh: its index (from 0) or its slot name (plant1)")
            ->check(IndexOrSlotName());
    CLI::Option* all = command->add_flag("--all", o->all,
                                         "Every movable and static mesh, one file each, into the folder -o names "
                                         "(made when missing): movable-018-object-041-BADDY_1.glb, static-004-object-012-FURNITURE2.glb; "
                                         "a number without a slot name has none: movable-109-object-470.glb");
    movable->excludes(staticMesh)->excludes(all);
    staticMesh->excludes(all);
    command->add_option("--meshes-from", o->meshesFrom,
                        "Show the movable's rig and animations with the meshes of this movable (same mesh count; "
                        "an index or a slot name)")
        ->needs(movable)
        ->check(IndexOrSlotName());
    command->add_option("--rig", o->rig,
                        "nodes (the default): each mesh on its node of the node tree; skin: the node tree as the "
                        "joints of a skin, each mesh weighted wholly to its joint (Blender makes an armature of it)")
        ->check(CLI::IsMember({"nodes", "skin"}));
    command->add_option("--animations", o->animations,
                        "Only these of the movable's animations, counted from its first (0): indexes and ranges "
                        "such as 0,5,100-110")
        ->type_name("LIST")
        ->needs(movable)
        ->check([](const std::string& text) {
            // CLI11 takes an empty string as accepted and other text as the error message. The
            // parsed choice is dropped here; RunExport parses the same text again.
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
    // Stores the action without running it, so these usage errors come up before a file is opened.
    // The excludes calls above rule out two choices at once, the first test rules out none.
    command->callback([o, io, &action] {
        if (!o->movable && !o->staticMesh && !o->all)
            throw CLI::RequiredError("one of --movable, --static and --all");
        if (o->all && IsStandardStream(o->out))
            throw CLI::ValidationError("export", "--all writes one file per object into a folder, not to standard output");
        action = [o, io] { return RunExport(*o, io); };
    });
}
