#pragma once
// Import of an animation: one clip of a glTF file (.glb or .gltf) into a
// movable of the WAD, replacing one of its animations or added after its
// last, written to one output (SessionOperation.h). The conversion is the
// export's inverse (gltf/AnimationImport.h); the record's changes are those
// of objects/AnimationSplice.h. Only WADs of version 129 are written.
#include "SessionOperation.h"

#include "wad/Wad.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ImportAnimationRequest {
    std::int64_t Movable = 0;
    std::string ClipFile;                  // the glTF file, as the user named it
    std::optional<std::string> Clip;       // its animation's name; none: its only one
    std::optional<std::int64_t> Animation; // the animation replaced; none: a new one
    std::optional<std::int64_t> FrameRate; // none: the replaced animation's, or 1 for a new one
    std::optional<std::int64_t> State;     // of a new animation; none: the movable's first animation's
    double Scale = 1.0 / 1024;             // glTF units per WAD unit, as the export's
    std::string Output;                    // the WAD to write
};

struct ImportAnimationResult {
    std::int64_t Animation = 0;         // the animation replaced or added
    std::vector<FileWarnings> Warnings; // the glTF file's, then the WAD's
};

// The animations of movable `movable` that an import may replace, as a face
// lists them ("Animation 12 (state 3)"), and the WAD index of the first.
// Throws "<WAD>: cannot import: ..." when it is no movable of the WAD.
struct ImportTarget {
    std::int64_t FirstAnimation = 0;
    std::vector<std::string> Animations;
};
ImportTarget ImportTargetOf(const WadSession& session, std::int64_t movable);

// The names of a glTF file's animations, in order, for a face to offer.
// Throws "<file>: cannot import: <reason>", also for a file without one.
std::vector<std::string> ClipNamesOf(const WadSession& session, const std::string& clipFile);

// The record as commands see it with the clip imported, for a face that
// keeps the record (the window); `result` gets what the import reports.
// Every refusal comes before any work: "<WAD>: cannot import: ..." for the
// movable, the animation (one whose keyframes another reads) and the WAD's
// version, "<glTF file>: cannot import: ..." for the file and its clip.
TWad ImportAnimationRecord(const WadSession& session, const ImportAnimationRequest& request, ImportAnimationResult& result);

// The window's import into an editable WAD: the session's record takes the
// result in place, not saved (request.Output is not used).
ImportAnimationResult ImportAnimationInPlace(WadSession& session, const ImportAnimationRequest& request);

// The same, written to request.Output through `writer` (never over the WAD
// or the glTF file read).
ImportAnimationResult ImportAnimation(const WadSession& session, const ImportAnimationRequest& request,
                                      const OutputWriter& writer);
