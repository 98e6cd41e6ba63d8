#pragma once
// How one run keeps to the work budget (wad/WorkBudget.h): whether the user
// lifted it, and what a refusal tells the user to do about it. The command
// line lifts it with --no-limits; the window asks ("Open anyway").
#include "outline/OutlineBuilder.h"
#include "outline/OutlineMeasure.h"

#include <cstdint>
#include <string>

struct TWad;

struct WorkLimits {
    bool Lifted = false;
    // Ends every refusal's reason after "; " when not empty ("--no-limits lifts it").
    std::string WayOn;
    // Standard input has no size to check the counts against beforehand, so
    // it is read whole, up to this many bytes while the budget holds.
    std::uint64_t StandardInputLimit = std::uint64_t{64} << 20;
};

// Refuses work that needs more than the budget of an input of `inputBytes`,
// unless the limits are lifted: PellomarError "<what> would need <need>,
// more than the budget of <B> for a file of <size>[; <way on>]". The caller
// names the file and the step.
void RequireWithinLimits(const WorkLimits& limits, const std::string& what, std::uint64_t need,
                         std::uint64_t inputBytes);

// The outline's measure, refused when the store would not fit beside the
// input: "the outline of N lines would need ...".
OutlineNeed RequireOutlineWithinLimits(const WorkLimits& limits, const TWad& wad, bool quickLoad,
                                       OutlineRepairs repairs, std::uint64_t inputBytes);
// The same for an outline measured already.
void RequireOutlineWithinLimits(const WorkLimits& limits, const OutlineNeed& need, std::uint64_t inputBytes);

// The dump's bytes, tabs and line ends included, refused past the budget:
// "the dump of N lines would need ...".
OutlineNeed RequireDumpWithinLimits(const WorkLimits& limits, const TWad& wad, bool quickLoad,
                                    std::uint64_t inputBytes);
