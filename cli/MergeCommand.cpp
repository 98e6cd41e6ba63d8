// pellomar-cli merge: the face of the session's merge (session/MergeOperation.h).
#include "CliCommands.h"
#include "CliSession.h"
#include "MoveWarnings.h"
#include "OutputOption.h"
#include "StandardStreams.h"

#include "session/MergeOperation.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// An empty into means no target, so the objects go into a new WAD. sources keeps the order of the
// command line, which is the order of merging.
struct MergeOptions {
    std::string into;
    std::vector<std::string> sources;
    std::string out;
    bool replace = false;
};

int RunMerge(const MergeOptions& options, CliStreams io) {
    // Every input is read before anything is merged: the budget is that of
    // their summed size, and a source that cannot be read stops the merge
    // before the work.
    std::optional<WadSession> target;
    if (!options.into.empty()) target.emplace(options.into, CliLimits());
    // The request keeps plain pointers to the sessions. Each session lives in its own heap block,
    // so its address holds when the vector grows; sessions stored by value could move at a
    // push_back and leave earlier pointers dangling.
    std::vector<std::unique_ptr<WadSession>> sources;
    MergeRequest request;
    for (const std::string& path : options.sources) {
        sources.push_back(std::make_unique<WadSession>(path, CliLimits()));
        // No object is picked out, so the source is merged whole.
        request.Sources.push_back({sources.back().get(), std::nullopt});
    }
    request.Target = target ? &*target : nullptr;
    request.Replace = options.replace;
    // Wording handed to Merge for its hint; it must name the flag registered below.
    request.ReplaceHint = "--replace replaces it";
    request.Output = options.out;
    StandardOutputSink standardOutput(io.out);
    const MergeResult result = Merge(request, OutputWriter(&standardOutput));
    for (const FileWarnings& warnings : result.Warnings) ReportWarnings(warnings, io.err);
    // Thrown after the warnings are printed, as the throw ends the function and would lose them.
    if (result.Failure) throw *result.Failure;
    return kExitOk;
}

} // namespace

void RegisterMergeCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<MergeOptions>();
    CLI::App* command = app.add_subcommand(
        "merge", "Put every object of the SOURCE WADs into TARGET (or a new WAD), sharing identical textures and meshes");
    command->add_option("--into", options->into, "WAD to merge into (not changed unless -o names it)");
    command->add_option("SOURCE", options->sources, "WADs whose objects are merged, in order")->required();
    command->add_flag("--replace", options->replace,
                      "Replace an object whose ObjectId (movable) or IdObj (static mesh) is already there");
    AddOutputOption(*command, options->out, "WAD file to write (replaced only on success; may be TARGET)")->required();
    // No further test is needed here: SOURCE and the output are marked required, and --into may be
    // absent.
    command->callback([options, io, &action] { action = [options, io] { return RunMerge(*options, io); }; });
}
