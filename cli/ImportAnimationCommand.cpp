// pellomar-cli import-animation: the face of the session's import
// (session/ImportAnimationOperation.h).
#include "CliCommands.h"
#include "CliSession.h"
#include "MoveWarnings.h"
#include "NumberOptions.h"
#include "OutputOption.h"
#include "StandardStreams.h"

#include "session/ImportAnimationOperation.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Optionals left empty are passed on empty, so their defaults are chosen by ImportAnimation and
// not here. Unlike in export, movable is a number: slot names are not taken.
struct ImportOptions {
    std::string in;
    std::string out;
    std::string from;
    std::optional<std::string> clip;
    std::int64_t movable = 0;
    std::optional<std::int64_t> animation, frameRate, state;
    bool added = false;
    std::string scale; // empty: 1/1024
};

// options.added is not passed on: --new excludes --animation, so request.Animation is empty for a
// new animation, and that is what tells ImportAnimation to add one.
int RunImport(const ImportOptions& options, CliStreams io) {
    const WadSession session = OpenInput(options.in);
    ImportAnimationRequest request;
    request.Movable = options.movable;
    request.ClipFile = options.from;
    request.Clip = options.clip;
    request.Animation = options.animation;
    request.FrameRate = options.frameRate;
    request.State = options.state;
    // Without --scale the request keeps the scale it was made with.
    if (!options.scale.empty()) {
        std::string problem;
        request.Scale = ParseScale(options.scale, problem).value(); // the option's check let only a scale through
    }
    request.Output = options.out;
    StandardOutputSink standardOutput(io.out);
    const ImportAnimationResult result = ImportAnimation(session, request, OutputWriter(&standardOutput));
    // Reached only when the import succeeded; an exception from ImportAnimation passes through,
    // and no warnings are printed here.
    for (const FileWarnings& warnings : result.Warnings) ReportWarnings(warnings, io.err);
    return kExitOk;
}

} // namespace

void RegisterImportAnimationCommand(CLI::App& app, CliStreams io, CliAction& action) {
    // Shared because CLI11 writes into the fields after this function has returned, and the action
    // reads them later still.
    auto o = std::make_shared<ImportOptions>();
    CLI::App* command = app.add_subcommand(
        "import-animation",
        "Read one animation of a glTF file (nodes or joints named \"Mesh 00\", \"Mesh 01\", ... as the export "
        "writes them, also after Blender) into a movable, replacing one of its animations or as a new one");
    command->add_option("IN", o->in, "WAD file to read (version 129)")->required();
    command->add_option("--movable", o->movable, "Movable index (from 0)")->required()->check(IndexNumber());
    command->add_option("--from", o->from, "glTF file (.glb or .gltf) holding the animation")->required();
    command->add_option("--clip", o->clip, "Name of the glTF animation to read (default: the file's only one)");
    CLI::Option* animation = command->add_option(
        "--animation", o->animation,
        "Animation to replace (its index in the WAD): its keyframes, FrameRate and FrameEnd change, everything "
        "else stays; later frame numbers and keyframes shift")->check(IndexNumber());
    CLI::Option* added = command->add_flag(
        "--new", o->added, "Add the animation after the movable's last (looping on itself, no state changes)");
    // Rules out both at once; the callback rules out neither, so exactly one of the two remains.
    animation->excludes(added);
    // Needs neither --animation nor --new, as a replaced and a new animation both take a
    // FrameRate; 0 and 256 are refused during the parse. --state, in contrast, is tied to --new: a
    // replaced animation keeps its state.
    command->add_option("--frame-rate", o->frameRate,
                        "FrameRate: game frames between stored keyframes (default: the replaced animation's, or 1)")
        ->check(CLI::Range(1, 255));
    command->add_option("--state", o->state, "State of a new animation (default: the movable's first animation's)")
        ->needs(added)
        ->check(CLI::Range(0, 65535));
    command->add_option("--scale", o->scale, "glTF units per WAD unit, as the export's (default 1/1024)")->check(ScaleNumber());
    AddOutputOption(*command, o->out, "WAD file to write (replaced only on success; not IN)")->required();
    command->callback([o, io, &action] {
        // Without this test, giving neither option would look like --new to RunImport, as both
        // cases leave Animation empty.
        if (!o->animation && !o->added) throw CLI::RequiredError("one of --animation and --new");
        action = [o, io] { return RunImport(*o, io); };
    });
}
