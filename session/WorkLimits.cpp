/*
 * Measures a piece of work before it is done and refuses it when the need exceeds the budget for
 * the input's size. Every variant ends in RequireWithinLimits, so lifting the limits takes effect
 * in one place. The variants that take a WAD return the measure, which spares the caller a second
 * pass.
 */
#include "WorkLimits.h"

#include "wad/WorkBudget.h"

void RequireWithinLimits(const WorkLimits& limits, const std::string& what, std::uint64_t need,
                         std::uint64_t inputBytes) {
    if (!limits.Lifted) RequireWithinBudget(what, need, inputBytes, limits.WayOn);
}

void RequireOutlineWithinLimits(const WorkLimits& limits, const OutlineNeed& need, std::uint64_t inputBytes) {
    // The outline is held beside the input, so the input's own bytes count towards the need; a
    // dump counts its text alone.
    RequireWithinLimits(limits, "the outline of " + std::to_string(need.Lines) + " lines",
                        inputBytes + need.MemoryBytes, inputBytes);
}

OutlineNeed RequireOutlineWithinLimits(const WorkLimits& limits, const TWad& wad, bool quickLoad,
                                       OutlineRepairs repairs, std::uint64_t inputBytes) {
    const OutlineNeed need = MeasureOutline(wad, quickLoad, repairs);
    RequireOutlineWithinLimits(limits, need, inputBytes);
    return need;
}

OutlineNeed RequireDumpWithinLimits(const WorkLimits& limits, const TWad& wad, bool quickLoad,
                                    std::uint64_t inputBytes) {
    const OutlineNeed need = MeasureOutline(wad, quickLoad);
    RequireWithinLimits(limits, "the dump of " + std::to_string(need.Lines) + " lines", need.DumpBytes, inputBytes);
    return need;
}
