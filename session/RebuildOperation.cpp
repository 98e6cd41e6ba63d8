#include "RebuildOperation.h"

#include "outline/RebuiltOutlineMeasure.h"
#include "wad/PellomarError.h"
#include "wad/WorkBudget.h"

namespace {

// The rebuild moves keyframes while every movable keeps its FrameOffset and
// MeshTree, so in a WAD of several objects all but one would point at the
// wrong data afterwards.
void RefuseUnlessEditable(const WadSession& session, bool force) {
    if (force || session.Editable()) return;
    const TWad& wad = session.Wad();
    throw PellomarError("it holds " + std::to_string(wad.MovableCount) + " movables and " +
                        std::to_string(wad.StaticMeshCount) +
                        " static meshes; the rebuild moves keyframes but leaves every movable's FrameOffset "
                        "and MeshTree as they are, so it is safe only for exactly one movable and no static "
                        "mesh. Use --force to rebuild anyway.");
}

// The re-packed sections are held beside the record, then written; the
// outline that follows is measured too, so that a rebuild whose outline
// would not fit does none of its work.
void RequireRebuiltWadWithinBudget(const WadSession& session, std::uint64_t rebuiltBytes) {
    session.RequireWithinBudget("the rebuilt WAD", session.InputBytes() + rebuiltBytes);
}
void RequireRebuiltOutlineWithinBudget(const WadSession& session, const OutlineNeed& after) {
    session.RequireWithinBudget("the outline of the rebuilt WAD, " + std::to_string(after.Lines) + " lines,",
                                session.InputBytes() + after.MemoryBytes);
}

} // namespace

RebuildResult Rebuild(WadSession& session, const RebuildRequest& request, const OutputWriter& writer) {
    InFileStep(session.Name(), FileStep::Rebuild, [&] { RefuseUnlessEditable(session, request.Force); });
    // The work in its order: the first outline, the re-packed WAD, the outline after it.
    const OutlineNeed before = InFileStep(session.Name(), FileStep::Outline, [&] {
        return RequireOutlineWithinLimits(session.Limits(), session.Wad(), false, OutlineRepairs::Apply,
                                          session.InputBytes());
    });
    InFileStep(session.Name(), FileStep::Rebuild, [&] {
        // Measured before any work, from the record as commands see it. A
        // record that the re-pack refuses is refused below, after the first
        // outline, as the window's order has it.
        std::uint64_t rebuiltBytes = 0;
        OutlineNeed after;
        try {
            rebuiltBytes = RebuiltWadBytes(session.CommandView());
            after = MeasureRebuiltOutline(session.CommandView(), before);
        } catch (const PellomarError&) {
            return;
        }
        RequireRebuiltWadWithinBudget(session, rebuiltBytes);
        RequireRebuiltOutlineWithinBudget(session, after);
    });
    // The window's sequence: open (full outline), Rebuild (re-pack, outline
    // again), Save; the repairs of both outlines end up in the file.
    session.BuildCheckedOutline(false, OutlineRepairs::Apply, nullptr, nullptr);
    const TRebuildReport report = RebuildRecord(session);
    session.BuildOutline(false);
    writer.Write(request.Output, FileStep::Save, OutputWriter::Words::Reason,
                 [&](ByteSink& sink) { SaveWad(session.Wad(), sink); });
    return {session.Counters().FixCount, report.FilledFrameWords};
}

TRebuildReport RebuildRecord(WadSession& session) {
    return InFileStep(session.Name(), FileStep::Rebuild, [&] {
        RequireRebuiltWadWithinBudget(session, RebuiltWadBytes(session.Wad()));
        RequireRebuiltOutlineWithinBudget(session, MeasureRebuiltOutline(session.Wad()));
        TRebuildReport made = RebuildWad(session.Wad());
        session.RecordChanged();
        return made;
    });
}
