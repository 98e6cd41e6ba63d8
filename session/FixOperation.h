#pragma once
// Fix: the repairs the full outline makes, made in the record exactly as
// opening the WAD in the window makes them, and the WAD saved; or, as a dry
// run, the list of those repairs (SessionOperation.h).
#include "SessionOperation.h"

#include "wad/OutlineRepairs.h"

#include <cstdint>
#include <string>
#include <vector>

struct FixRequest {
    bool DryRun = false; // list the repairs, write nothing
    std::string Output;  // the WAD to write ("-": standard output); unused by a dry run
};

struct FixResult {
    std::vector<WadRepair> Repairs;  // a dry run's list, in outline order
    std::int64_t CountedRepairs = 0; // the outline's counted repairs
};

// A WAD whose full outline stops is refused by both forms alike:
// "<file>: cannot outline: ...".
FixResult Fix(WadSession& session, const FixRequest& request, const OutputWriter& writer);
