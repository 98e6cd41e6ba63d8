#pragma once
// Extract: one object of the WAD, with everything it uses, into a WAD of its
// own; or every object, one WAD each, into a folder (SessionOperation.h).
#include "SessionOperation.h"

#include "objects/ObjectMove.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct ExtractRequest {
    std::optional<ObjectRef> Object; // none: every object
    std::string Output;              // the WAD to write, or the folder for every object
};

struct ExtractResult {
    // The objects written, and each one's warnings in order.
    std::size_t Written = 0;
    std::vector<FileWarnings> Warnings;
    // A file of every object's run that could not be written stops the run;
    // the warnings of the objects written before it are still shown.
    std::optional<PellomarFileError> Failure;
};

// Every extract is made and measured before the first is written, so that a
// refused object leaves every output untouched; each is then made again and
// written, one at a time, to keep no more than one in memory. Throws
// "<file>: cannot extract: ..." or "<output>: cannot save: ...".
ExtractResult Extract(const WadSession& session, const ExtractRequest& request, const OutputWriter& writer);
