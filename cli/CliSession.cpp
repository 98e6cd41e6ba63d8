/*
 * Combines the run's --no-limits flag with its hint text into session limits, and prints a
 * session's repair count.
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

void ReportRepairs(std::ostream& err, const WadSession& session) {
    err << "Counted repairs: " << session.Counters().FixCount << '\n';
}
