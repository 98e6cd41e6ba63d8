#pragma once
// Set: values of the record set by their paths (EditPath.h), in order, all or
// none, and the WAD saved (SessionOperation.h). Nothing is written unless
// every edit can be made. The changes are told as diff tells them, from the
// outlines of the record before and after without their repairs.
#include "FieldEdit.h"
#include "SessionOperation.h"

#include "outline/OutlineDiff.h"
#include "wad/WadCheck.h"

#include <functional>
#include <string>
#include <vector>

struct SetRequest {
    std::vector<std::string> Assignments; // "PATH=VALUE", e.g. "animation 103 NextAnimation=104"
    bool Shared = false; // keyframe words that other animations read may change (all of them)
    std::string Output;  // the WAD to write ("-": standard output)
};

struct SetResult {
    std::vector<FieldEdit> Edits;
    // False when the edited record's outline stops (a value the outline
    // cannot list): no change was told, and the face lists the edits instead.
    bool Told = false;
    // What the new values break, as check says it: the findings the record
    // had not before the edits.
    std::vector<WadFinding> NewFindings;
};

// Throws "<file>: cannot edit: <path>: <reason>" for an edit that cannot be
// made (the value outside its field's type, a count the structure decides, a
// rotation that does not fit, keyframe words other animations read without
// Shared), and the writer's errors for the output.
SetResult Set(WadSession& session, const SetRequest& request, const OutputWriter& writer,
              const std::function<void(const OutlineChange&)>& change);
