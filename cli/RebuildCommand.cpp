#include "CliCommands.h"
#include "CliSession.h"
#include "OutputOption.h"

#include "outline/RebuiltOutlineMeasure.h"
#include "wad/PellomarError.h"
#include "wad/WorkBudget.h"

#include <memory>
#include <ostream>
#include <string>

namespace {

struct RebuildOptions {
    std::string in;
    std::string out;
    bool force = false;
};

// The rebuild moves keyframes while every movable keeps its FrameOffset and
// MeshTree, so in a WAD of several objects all but one would point at the
// wrong data afterwards.
void RefuseUnlessEditable(const WadSession& session, bool force) {
    if (force || session.Editable()) return;
    const TWad& wad = session.Wad();
    throw PellomarError("it holds " + std::to_string(wad.MovableCount) +
                        " movables and " + std::to_string(wad.StaticMeshCount) +
                        " static meshes; the rebuild moves keyframes but leaves every movable's FrameOffset "
                        "and MeshTree as they are, so it is safe only for exactly one movable and no static "
                        "mesh. Use --force to rebuild anyway.");
}

int RunRebuild(const RebuildOptions& options, CliStreams io) {
    WadSession session = OpenInput(options.in);
    InFileStep(session.Name(), FileStep::Rebuild, [&] { RefuseUnlessEditable(session, options.force); });
    // The window's sequence: open (full outline), Rebuild (re-pack, outline
    // again), Save; the repairs of both outlines end up in the file.
    session.BuildOutline(false);
    const TRebuildReport report = InFileStep(session.Name(), FileStep::Rebuild, [&] {
        const std::uint64_t rebuiltBytes = RebuiltWadBytes(session.Wad());
        // The re-packed sections are held beside the record, then written.
        session.RequireWithinBudget("the rebuilt WAD", session.InputBytes() + rebuiltBytes);
        // The outline that follows is measured now, so that a rebuild whose
        // outline would not fit does none of its work.
        const OutlineNeed after = MeasureRebuiltOutline(session.Wad());
        session.RequireWithinBudget("the outline of the rebuilt WAD, " + std::to_string(after.Lines) + " lines,",
                                    session.InputBytes() + after.MemoryBytes);
        return RebuildWad(session.Wad());
    });
    session.BuildOutline(false);
    SaveWadTo(session.Wad(), options.out, io.out);
    ReportRepairs(io.err, session);
    io.err << "Filled keyframe words: " << report.FilledFrameWords << '\n';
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
