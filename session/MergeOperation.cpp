#include "MergeOperation.h"

#include "pose/Textures.h"
#include "wad/PellomarError.h"

#include <cassert>

MergeResult Merge(const MergeRequest& request, const OutputWriter& writer) {
    assert(!request.Sources.empty());
    const WadSession* target = request.Target;
    const WadSession& first = *request.Sources.front().Session;
    // The target names the budget's refusal, or without one the first source.
    const WadSession& named = target ? *target : first;
    std::uint64_t inputBytes = target ? target->InputBytes() : 0;
    for (const MergeSource& source : request.Sources) inputBytes += source.Session->InputBytes();
    InFileStep(named.Name(), FileStep::Merge,
               [&] { RequireWithinLimits(named.Limits(), "the merged WAD", 3 * inputBytes, inputBytes); });

    TWad merged;
    if (target) {
        CopyWad(target->CommandRecord(), merged);
    } else {
        merged.Loaded = true;
        merged.Version = first.CommandRecord().Version;
    }
    MergeResult result;
    try {
        const std::string targetName = target ? target->Name() : std::string("the new WAD");
        // Without a target, the file being made is the output.
        const std::string changedName = target ? target->Name() : OutputName(request.Output);
        // A target of another version is refused under its own name (without
        // a target, the first source's version decides and that source is named).
        InFileStep(named.Name(), FileStep::Merge, [&] {
            if (!HasTextureFacts(merged))
                throw PellomarError("it is version " + std::to_string(merged.Version) +
                                    "; objects are moved only between version 129 WADs, the version whose texture "
                                    "words are known");
        });
        MoveOptions move;
        move.Replace = request.Replace;
        move.ReplaceHint = request.ReplaceHint;
        for (const MergeSource& source : request.Sources) {
            MoveReport report;
            const WadSession& session = *source.Session;
            try {
                InFileStep(session.Name(), FileStep::Merge, [&] {
                    const TWad& record = session.CommandRecord();
                    if (record.Version != merged.Version)
                        throw PellomarError("it is version " + std::to_string(record.Version) + ", " + targetName +
                                            " version " + std::to_string(merged.Version) +
                                            "; objects move only between WADs of one version");
                    if (source.Objects)
                        MergeObjects(merged, record, *source.Objects, move, report);
                    else
                        MergeWad(merged, record, move, report);
                });
            } catch (const PellomarFileError& e) {
                result.Failure = e;
                FreeWad(merged);
                return result;
            }
            result.Warnings.push_back({session.Name(), std::move(report.Warnings)});
            // What the merge did to the target's own objects is said of the
            // file being changed, not of the source.
            if (!report.TargetWarnings.empty())
                result.Warnings.push_back({changedName, std::move(report.TargetWarnings)});
        }
        writer.Write(request.Output, FileStep::Save, OutputWriter::Words::Reason,
                     [&](ByteSink& sink) { SaveWad(merged, sink); });
    } catch (...) {
        FreeWad(merged);
        throw;
    }
    FreeWad(merged);
    return result;
}
