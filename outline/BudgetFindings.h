#pragma once
// The work budget's refusals as findings of the check: the outline (and so
// dump, fix and rebuild), the dump's text and the rebuilt WAD, each an error
// that blocks exactly what the budget would stop. The command line's check
// and the window's problems panel both list them, so that "a command fails
// exactly when a finding blocks it" holds for the budget as for the rules.
#include "OutlineMeasure.h"

#include "wad/WadCheck.h"

#include <cstdint>
#include <string>
#include <vector>

struct TWad;

// What the budget of an input of `inputBytes` stops for the loaded record;
// `wayOn` ends each finding's text when the caller has one ("--no-limits
// lifts it"). Reads the record only, through the repaired view (no copy);
// the rebuild's outline is measured before any rebuild, as the rebuild
// command measures it (RebuiltOutlineMeasure.h), from the one measure of the
// record's own outline.
std::vector<WadFinding> BudgetFindings(const TWad& wad, std::uint64_t inputBytes, const std::string& wayOn = "");
// The same, given the full outline's measure (MeasureOutline(wad, false)) made already.
std::vector<WadFinding> BudgetFindings(const TWad& wad, std::uint64_t inputBytes, const OutlineNeed& outline,
                                       const std::string& wayOn = "");

// What check reports for the loaded record of a file of `inputBytes`: the
// rules' findings (CheckWad), then the budget's.
std::vector<WadFinding> CheckWadWithinBudget(const TWad& wad, std::uint64_t inputBytes, const std::string& wayOn = "");
// `findings` (of the rules and of any other check of the record) with the budget's after them.
std::vector<WadFinding> WithBudgetFindings(std::vector<WadFinding> findings, const TWad& wad, std::uint64_t inputBytes,
                                           const std::string& wayOn = "");
std::vector<WadFinding> WithBudgetFindings(std::vector<WadFinding> findings, const TWad& wad, std::uint64_t inputBytes,
                                           const OutlineNeed& outline, const std::string& wayOn = "");
