/*
 * Registers the rebuild command and carries it out. Parsing fills the shared options and stores an
 * action; when that runs, it opens the input and hands the session, the force flag and the output
 * name to Rebuild together with a writer. Two counts are then reported.
 */
#include "CliCommands.h"
#include "CliSession.h"
#include "OutputOption.h"

#include "StandardStreams.h"

#include "session/RebuildOperation.h"

#include <memory>
#include <ostream>
#include <string>

namespace {

struct RebuildOptions {
    std::string in;
    std::string out;
    bool force = false;
};

int RunRebuild(const RebuildOptions& options, CliStreams io) {
    WadSession session = OpenInput(options.in);
    // The writer gets only a pointer to this sink, so the sink has to live through the call to
    // Rebuild.
    StandardOutputSink standardOutput(io.out);
    const RebuildResult result = Rebuild(session, {options.force, options.out}, OutputWriter(&standardOutput));
    // The counts go to the error stream because standard output may be carrying the WAD itself, as
    // with "-o -".
    io.err << "Counted repairs: " << result.CountedRepairs << '\n';
    io.err << "Filled keyframe words: " << result.FilledFrameWords << '\n';
    return kExitOk;
}

} // namespace

void RegisterRebuildCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<RebuildOptions>();
    CLI::App* command = app.add_subcommand(
        "rebuild", "Re-pack the animation data (as the window's Rebuild does) and save the WAD");
    command->add_flag("--force", options->force,
                      "Rebuild also a WAD that is not exactly one movable and no static mesh");
    command->add_option("IN", options->in, "WAD file to read")->required();
    AddOutputOption(*command, options->out, "WAD file to write (replaced only on success)")->required();
    command->callback([options, io, &action] { action = [options, io] { return RunRebuild(*options, io); }; });
}
