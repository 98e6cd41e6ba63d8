/*
 * Keeps one process-wide flag, off at start, behind a setter and getter.
 */
#include "CliBudget.h"

namespace {
bool g_lifted = false;
} // namespace

void LiftLimits(bool lifted) { g_lifted = lifted; }
bool LimitsLifted() { return g_lifted; }
