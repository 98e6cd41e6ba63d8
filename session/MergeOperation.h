#pragma once
// Merge: the objects of source WADs put into a target WAD (or a new one),
// sharing identical textures and meshes, written to one output
// (SessionOperation.h). The target is read, never changed; the output may
// be the target's own file, which is then replaced whole.
#include "SessionOperation.h"

#include "objects/ObjectMove.h"

#include <optional>
#include <string>
#include <vector>

struct MergeSource {
    const WadSession* Session = nullptr;
    std::optional<std::vector<ObjectRef>> Objects; // none: every object, in order
};

struct MergeRequest {
    const WadSession* Target = nullptr; // none: a new WAD of the first source's version
    std::vector<MergeSource> Sources;   // at least one
    bool Replace = false;               // an object of the same id is replaced, else refused
    std::string ReplaceHint;            // how a refusal says to replace ("--replace replaces it")
    std::string Output;
};

struct MergeResult {
    // One entry per source merged, in order, each followed by one naming the
    // target (or, without one, the output) when the merge changed what the
    // target's own objects read.
    std::vector<FileWarnings> Warnings;
    // A source that could not be merged stops the merge before anything is
    // written; the warnings of the sources before it are still shown.
    std::optional<PellomarFileError> Failure;
};

// The target, a working copy of it and the result are held at once: the
// budget of every input's size together is measured before any work.
// Throws "<file>: cannot merge: ..." for the budget and the target's version,
// "<output>: cannot save: ..." for the output.
MergeResult Merge(const MergeRequest& request, const OutputWriter& writer);
