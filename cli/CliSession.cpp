/*
 * Builds the work limits of a run from its --no-limits switch.
 */
#include "CliSession.h"

#include "CliBudget.h"

#include <ostream>

WorkLimits CliLimits() {
    WorkLimits limits;
    limits.Lifted = LimitsLifted();
    limits.WayOn = kLiftLimits;
    return limits;
}
