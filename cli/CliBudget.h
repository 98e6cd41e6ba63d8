#pragma once
// Whether this run of pellomar-cli keeps to the work budget (wad/WorkBudget.h);
// --no-limits lifts it for the run.
void LiftLimits(bool lifted);
bool LimitsLifted();
