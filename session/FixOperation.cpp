#include "FixOperation.h"

FixResult Fix(WadSession& session, const FixRequest& request, const OutputWriter& writer) {
    FixResult result;
    // Listed from the record as loaded, before the outline changes it.
    if (request.DryRun) result.Repairs = session.PendingRepairs();
    session.BuildOutline(false);
    result.CountedRepairs = session.Counters().FixCount;
    if (request.DryRun) return result;
    writer.Write(request.Output, FileStep::Save, OutputWriter::Words::Reason,
                 [&](ByteSink& sink) { SaveWad(session.Wad(), sink); });
    return result;
}
