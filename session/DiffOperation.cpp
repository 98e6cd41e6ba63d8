#include "DiffOperation.h"

#include "outline/OutlineMeasure.h"
#include "wad/PellomarError.h"

// Both outlines show every value as the files have it: with the repairs, a
// repaired FrameEnd would read the same on both sides.
std::uint64_t Diff(WadSession& first, WadSession& second, const DiffRequest& request,
                   const std::function<void(const OutlineChange&)>& change) {
    const std::uint64_t inputBytes = first.InputBytes() + second.InputBytes();
    const bool same = InFileStep(first.Name(), FileStep::Diff, [&] { return SameRecords(first.Wad(), second.Wad()); });
    const OutlineNeed a = InFileStep(first.Name(), FileStep::Outline,
                                     [&] { return MeasureOutline(first.Wad(), request.Quick, OutlineRepairs::Omit); });
    const OutlineNeed b = same ? OutlineNeed{} : InFileStep(second.Name(), FileStep::Outline, [&] {
        return MeasureOutline(second.Wad(), request.Quick, OutlineRepairs::Omit);
    });
    InFileStep(first.Name(), FileStep::Diff, [&] {
        const OutlineDiffNeed diff = same ? OutlineDiffNeed{} : MeasureOutlineDiff(a, b);
        const std::string lines = same ? std::to_string(a.Lines) + " lines"
                                       : std::to_string(a.Lines) + " and " + std::to_string(b.Lines) + " lines";
        RequireWithinLimits(first.Limits(), "comparing outlines of " + lines,
                            inputBytes + a.MemoryBytes + b.MemoryBytes + diff.MemoryBytes, inputBytes);
        RequireWithinLimits(first.Limits(), "the report on outlines of " + lines, diff.OutputBytes, inputBytes);
    });
    // Within the budget of both inputs together, which is what binds here.
    const WorkLimits firstLimits = first.Limits(), secondLimits = second.Limits();
    first.SetLimits(WorkLimits{true, "", 0});
    second.SetLimits(WorkLimits{true, "", 0});
    const auto restore = [&] {
        first.SetLimits(firstLimits);
        second.SetLimits(secondLimits);
    };
    try {
        first.BuildOutline(request.Quick, OutlineRepairs::Omit);
        // The same record gives the same outline: built once, it shows any
        // trouble, and there is nothing to report.
        if (same) {
            restore();
            return 0;
        }
        second.BuildOutline(request.Quick, OutlineRepairs::Omit);
        const std::uint64_t changes = InFileStep(first.Name(), FileStep::Diff, [&] {
            return DiffOutlines(first.Outline(), first.Wad(), second.Outline(), second.Wad(), change);
        });
        restore();
        return changes;
    } catch (...) {
        restore();
        throw;
    }
}
