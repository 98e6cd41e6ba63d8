#pragma once
// Dump: the outline as tab-indented text, written to a file or standard
// output (SessionOperation.h). The whole outline is built, within the
// budget of its text and of its store, before the first byte goes out.
#include "SessionOperation.h"

#include <cstdint>
#include <string>

struct DumpRequest {
    bool Quick = false;  // the quick-load outline: headers, movables and static meshes
    std::string Output;  // a file, or "-" for standard output
    bool Offsets = false; // "@<offset>:<size> " before every line that shows a value of the file
};

struct DumpResult {
    std::int64_t CountedRepairs = 0; // the outline's counted repairs
};

// Refuses a dump over its input. The dump refuses this before it reads the
// input, so that the face calls it first.
void RefuseDumpOverInput(const std::string& input, const std::string& output);

// Throws "<file>: cannot dump: ..." / "cannot outline: ..." and
// "<output>: cannot dump: ..." for the output.
DumpResult Dump(WadSession& session, const DumpRequest& request, const OutputWriter& writer);
