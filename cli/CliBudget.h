#pragma once
// Whether this run of pellomar-cli keeps to the work budget (wad/WorkBudget.h);
// --no-limits lifts it for the run.
void LiftLimits(bool lifted);
bool LimitsLifted();

// How a message over the budget tells the user to go on.
inline constexpr const char* kLiftLimits = "--no-limits lifts it";
