#include "BudgetFindings.h"

#include "OutlineMeasure.h"
#include "RebuiltOutlineMeasure.h"

#include "wad/RepairedWad.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"
#include "wad/WorkBudget.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

// An error for work that the budget refuses, with the commands it stops.
WadFinding BudgetFinding(const char* field, const std::string& what, std::uint64_t need, std::uint64_t inputBytes,
                         const std::string& wayOn, bool blocksOutline, bool blocksRebuild) {
    WadFinding f;
    f.Severity = WadSeverity::Error;
    f.Record = "WAD";
    f.Field = field;
    f.Value = static_cast<std::int64_t>(std::min<std::uint64_t>(need, std::numeric_limits<std::int64_t>::max()));
    f.Limit = "<= " + std::to_string(WorkBudget(inputBytes));
    f.Text = DescribeBudgetExcess(what, need, inputBytes) + (wayOn.empty() ? "" : "; " + wayOn);
    f.BlocksOutline = blocksOutline;
    f.BlocksRebuild = blocksRebuild;
    return f;
}

} // namespace

std::vector<WadFinding> BudgetFindings(const TWad& wad, std::uint64_t inputBytes, const std::string& wayOn) {
    return TranslateOutOfMemory([&] { return BudgetFindings(wad, inputBytes, MeasureOutline(wad, false), wayOn); });
}

std::vector<WadFinding> BudgetFindings(const TWad& wad, std::uint64_t inputBytes, const OutlineNeed& outline,
                                       const std::string& wayOn) {
    return TranslateOutOfMemory([&] {
        std::vector<WadFinding> findings;
        const std::uint64_t budget = WorkBudget(inputBytes);
        const std::string lines = std::to_string(outline.Lines) + " lines";
        const bool outlineFails = inputBytes + outline.MemoryBytes > budget;
        if (outlineFails)
            findings.push_back(BudgetFinding("OutlineMemory", "the outline of " + lines,
                                             inputBytes + outline.MemoryBytes, inputBytes, wayOn, true, true));
        if (outline.DumpBytes > budget)
            findings.push_back(
                BudgetFinding("DumpBytes", "the dump of " + lines, outline.DumpBytes, inputBytes, wayOn, false, false));
        if (outlineFails) return findings; // the rebuild never gets past the outline
        // The rebuild command outlines the WAD first, so it re-packs the
        // record as the outline's repairs left it (a repaired FrameEnd
        // changes how many keyframes there are): plan with the repaired view.
        const RepairedWad repaired(wad);
        try {
            const std::uint64_t rebuilt = inputBytes + RebuiltWadBytes(repaired.View());
            if (rebuilt > budget) {
                findings.push_back(
                    BudgetFinding("RebuiltBytes", "the rebuilt WAD", rebuilt, inputBytes, wayOn, false, true));
            } else {
                // The rebuild outlines its result again, keyframes that lay
                // past the end of Frames then all there; the rebuild command
                // refuses by this very measure before it rebuilds.
                const OutlineNeed after = MeasureRebuiltOutline(repaired.View(), outline);
                if (inputBytes + after.MemoryBytes > budget)
                    findings.push_back(BudgetFinding(
                        "OutlineMemory", "the outline of the rebuilt WAD, " + std::to_string(after.Lines) + " lines,",
                        inputBytes + after.MemoryBytes, inputBytes, wayOn, false, true));
            }
        } catch (const PellomarError&) {
            // The rebuild refuses the record anyway; the rules' findings say why.
        }
        return findings;
    });
}

std::vector<WadFinding> CheckWadWithinBudget(const TWad& wad, std::uint64_t inputBytes, const std::string& wayOn) {
    return WithBudgetFindings(CheckWad(wad), wad, inputBytes, wayOn);
}

std::vector<WadFinding> WithBudgetFindings(std::vector<WadFinding> findings, const TWad& wad, std::uint64_t inputBytes,
                                           const std::string& wayOn) {
    return WithBudgetFindings(std::move(findings), wad, inputBytes,
                              TranslateOutOfMemory([&] { return MeasureOutline(wad, false); }), wayOn);
}

std::vector<WadFinding> WithBudgetFindings(std::vector<WadFinding> findings, const TWad& wad, std::uint64_t inputBytes,
                                           const OutlineNeed& outline, const std::string& wayOn) {
    std::vector<WadFinding> budget = BudgetFindings(wad, inputBytes, outline, wayOn);
    findings.insert(findings.end(), std::make_move_iterator(budget.begin()), std::make_move_iterator(budget.end()));
    return findings;
}
