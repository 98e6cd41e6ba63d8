/*
 * Folds one or more source WADs into a working record and saves it once at the end. All inputs are
 * loaded first, then the budget and the version are checked, and then the sources are merged in
 * command-line order, so a later source meets the objects of earlier ones. An error in any of
 * these steps leaves before SaveWadTo, so the output is not touched.
 */
#include "CliCommands.h"
#include "CliSession.h"
#include "MoveWarnings.h"
#include "OutputOption.h"

#include "objects/ObjectMove.h"
#include "pose/Textures.h"
#include "wad/PellomarError.h"
#include "wad/WorkBudget.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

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
    // An empty optional means a new WAD is being built, and later steps choose names and the
    // version by it.
    if (!options.into.empty()) target.emplace(options.into, CliLimits());
    std::vector<std::unique_ptr<WadSession>> sources;
    std::uint64_t inputBytes = target ? target->InputBytes() : 0;
    for (const std::string& path : options.sources) {
        sources.push_back(std::make_unique<WadSession>(path, CliLimits()));
        inputBytes += sources.back()->InputBytes();
    }
    // Using front() needs at least one source, which the required SOURCE option ensures. A target
    // of 10 MB and two sources of 5 MB sum to 20 MB, so the check asks for 60 MB.
    InFileStep(target ? target->Name() : sources.front()->Name(), FileStep::Merge, [&] {
        // The target, a working copy of it and the result are held at once.
        RequireWithinLimits(CliLimits(), "the merged WAD", 3 * inputBytes, inputBytes);
    });

    TWad merged;
    if (target) {
        // The merge works on a copy, so the loaded target keeps its contents.
        CopyWad(target->Wad(), merged);
    } else {
        // No file is loaded into a new WAD, so the flag and the version are set by hand.
        merged.Loaded = true;
        merged.Version = sources.front()->Wad().Version;
    }
    const std::string targetName = target ? target->Name() : std::string("the new WAD");
    // A target of another version is refused under its own name (without
    // --into, the first source's version decides and that source is named).
    InFileStep(target ? target->Name() : sources.front()->Name(), FileStep::Merge, [&] {
        if (!HasTextureFacts(merged))
            throw PellomarError("it is version " + std::to_string(merged.Version) +
                                "; objects are moved only between version 129 WADs, the version whose texture "
                                "words are known");
    });
    MoveOptions move;
    move.Replace = options.replace;
    move.ReplaceHint = "--replace replaces it";
    for (const auto& source : sources) {
        MoveReport report;
        InFileStep(source->Name(), FileStep::Merge, [&] {
            // Cannot fail for the first source without --into, because merged took its version
            // from there. Later sources are compared with that same version.
            if (source->Wad().Version != merged.Version)
                throw PellomarError("it is version " + std::to_string(source->Wad().Version) + ", " + targetName +
                                    " version " + std::to_string(merged.Version) +
                                    "; objects move only between WADs of one version");
            MergeWad(merged, source->Wad(), move, report);
        });
        // Printed as each source finishes, so warnings of earlier sources appear even when a later
        // one is refused.
        ReportMoveWarnings(source->Name(), report, io.err);
    }
    SaveWadTo(merged, options.out, io.out);
    FreeWad(merged);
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
    command->callback([options, io, &action] { action = [options, io] { return RunMerge(*options, io); }; });
}
