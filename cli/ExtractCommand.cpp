// pellomar-cli extract: the face of the session's extract (session/ExtractOperation.h).
#include "CliCommands.h"
#include "CliSession.h"
#include "MoveWarnings.h"
#include "NumberOptions.h"
#include "OutputOption.h"
#include "PrintableText.h"
#include "StandardStreams.h"

#include "session/ExtractOperation.h"
#include "session/ObjectNaming.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {

// After a successful parse exactly one of movable, staticMesh and all is set: the excludes calls
// rule out two, the callback rules out none. RunExtract relies on this.
struct ExtractOptions {
    std::string in;
    std::string out;
    std::optional<std::string> movable;    // an index or a slot name
    std::optional<std::string> staticMesh; // an index or a slot name
    bool all = false;
};

int RunExtract(const ExtractOptions& options, CliStreams io) {
    const WadSession session = OpenInput(options.in);
    ExtractRequest request;
    // At most one of these two branches runs. With --all neither does, and request.Object keeps
    // its initial state, which is how Extract is told to take everything.
    if (options.movable)
        request.Object = ChooseSessionObject(session, ObjectKind::Movable, *options.movable, FileStep::Extract).Object;
    if (options.staticMesh)
        request.Object = ChooseSessionObject(session, ObjectKind::Static, *options.staticMesh, FileStep::Extract).Object;
    request.Output = options.out;
    StandardOutputSink standardOutput(io.out);
    const ExtractResult result = Extract(session, request, OutputWriter(&standardOutput));
    // A failure comes back inside the result, so the warnings returned with it can be printed
    // before the throw ends this function.
    for (const FileWarnings& warnings : result.Warnings) ReportWarnings(warnings, io.err);
    if (result.Failure) throw *result.Failure;
    // Goes to the error stream, and only after a run without failure: with 12 objects written to
    // the folder out it reads "Extracted 12 objects into out". A single extract adds no such line.
    if (options.all) io.err << "Extracted " << result.Written << " objects into " << Printable(options.out) << '\n';
    return kExitOk;
}

} // namespace

void RegisterExtractCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<ExtractOptions>();
    CLI::App* command = app.add_subcommand(
        "extract", "Take one movable or static mesh, with everything it uses, into a WAD of its own");
    command->add_option("IN", options->in, "WAD file to read")->required();
    CLI::Option* movable =
        command->add_option("--movable", options->movable, "Movable to take: its element index (from 0) or its slot name (lara_skin)")
            ->check(IndexOrSlotName());
    CLI::Option* staticMesh =
        command->add_option("--static", options->staticMesh, "Static mesh to take: its element index (from 0) or its slot name (plant1)")
            ->check(IndexOrSlotName());
    CLI::Option* all = command->add_flag(
        "--all", options->all, "Take every object, one WAD each, into the folder named by -o "
                                            "(movable-018-object-041-BADDY_1.wad, static-004-object-012-FURNITURE2.wad)");
    // CLI11 records an exclusion on both options, so these three cover every pair.
    movable->excludes(staticMesh)->excludes(all);
    staticMesh->excludes(all);
    AddOutputOption(*command, options->out, "WAD file to write (replaced only on success), or the folder with --all")
        ->required();
    // Runs at the parse and does not read the WAD yet: the call of RunExtract is stored in action,
    // which holds its own share of the options.
    command->callback([options, io, &action] {
        if (!options->movable && !options->staticMesh && !options->all)
            throw CLI::ValidationError("extract", "name the object: --movable M, --static S or --all");
        if (options->all && options->out == "-")
            throw CLI::ValidationError("extract", "--all writes one file per object into a folder, not to standard output");
        action = [options, io] { return RunExtract(*options, io); };
    });
}
