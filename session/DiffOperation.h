#pragma once
// Diff: how two WADs differ, line by line of their outlines without the
// outline's repairs (SessionOperation.h). The budget is that of both inputs
// together; what the outlines, the differ and the report take is worked out
// from the counts and refused before any of it is built.
#include "SessionOperation.h"

#include "outline/OutlineDiff.h"

#include <cstdint>
#include <functional>

struct DiffRequest {
    bool Quick = false; // compare quick-load outlines
};

// Calls `change` for each change in order (the face writes the report as
// they come: a report can be far larger than what the faces should hold)
// and returns how many there were. The same record is outlined once and has
// no change. Throws "<first>: cannot diff: ..." or "<file>: cannot outline: ...".
std::uint64_t Diff(WadSession& first, WadSession& second, const DiffRequest& request,
                   const std::function<void(const OutlineChange&)>& change);
