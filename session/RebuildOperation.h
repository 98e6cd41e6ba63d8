#pragma once
// Rebuild: the window's sequence of open (full outline), Rebuild (re-pack the
// animation data, outline again) and Save, with the repairs of both outlines
// in the file (SessionOperation.h). Everything it holds and writes, the
// outline after the re-pack included, is measured before any of it is done.
#include "SessionOperation.h"

#include <cstdint>
#include <string>

struct RebuildRequest {
    bool Force = false; // rebuild also a WAD that is not exactly one movable and no static mesh
    std::string Output;
};

struct RebuildResult {
    std::int64_t CountedRepairs = 0;
    std::int64_t FilledFrameWords = 0; // keyframe words the re-pack filled in
};

// Throws "<file>: not rebuilt: ..." for a WAD of several objects (without
// Force) or one the re-pack refuses, "<file>: cannot outline: ..." and
// "<output>: cannot save: ...".
RebuildResult Rebuild(WadSession& session, const RebuildRequest& request, const OutputWriter& writer);

// The window's Rebuild: the session's record re-packed in place, not saved,
// once the re-packed WAD and the outline after it are measured against the
// budget. The step Rebuild above makes after its first outline. Throws
// "<file>: not rebuilt: ...".
TRebuildReport RebuildRecord(WadSession& session);
