#pragma once
// The export's inverse: one clip of a glTF file turned into the keyframes of
// a movable. The nodes (or skin joints) named "Mesh NN" are the movable's
// meshes. Each mesh's rotation is its world rotation, composed down the node
// tree from the scene (so the transforms of the nodes above "Mesh 00", an
// armature's, apply to the root), with the joint's fixed turn removed by its
// inverse bind matrix, taken relative to its parent mesh's and brought into
// the WAD's axes (GltfSpace); the root's place is the keyframe offset. The
// clip is sampled at k x FrameRate / 30 s, clamped to its end, for
// k = 0 ... ceil(30 x duration / FrameRate), so FrameEnd - FrameStart is
// round(30 x duration). Angles are stored as the game reads them
// (pose/RotationAngles.h); at a gimbal pose z is that of the mesh's previous
// keyframe, else its next, else that of the same keyframe of the animation
// replaced (any z gives the same rotation: an unchanged clip so comes back
// as stored), else 0. FrameSize is the largest keyframe's words,
// shorter ones padded with zero words; the box is that of the posed vertices.
#include "GltfClipFile.h"
#include "GltfSpace.h"

#include "pose/KeyframeValues.h"
#include "wad/RecordView.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ClipImportOptions {
    GltfSpace Space;               // the export's scale, 1/1024 by default
    std::int64_t FrameRate = 1;    // 1 ... 255
    std::int64_t MaxSpan = 65535;  // frames FrameEnd may lie past FrameStart (the frame numbers' room)
    // The keyframes of the animation replaced, read as the game reads them (none for a new one).
    std::vector<KeyframeValues> Replaced;
    // Refuses work past the budget by throwing (empty: no limit).
    std::function<void(const std::string& what, std::uint64_t bytes)> RequireWithinBudget;
};

struct ImportedKeyframes {
    std::int64_t Span = 0;      // FrameEnd - FrameStart
    std::int64_t FrameSize = 0; // words of each keyframe
    std::int64_t Count = 0;     // keyframes stored: ceil(Span / FrameRate) + 1
    std::vector<std::uint16_t> Words; // Count x FrameSize
    std::vector<std::string> Warnings; // what was left out, one line each
};

// The clip named `name` (also with an exporter's suffix "_<word>" after it),
// or the file's only one. Throws PellomarError naming the clips there are.
std::size_t ChooseClip(const GltfClipFile& file, const std::optional<std::string>& name);

// The clip's keyframes for movable `movable` of the record (its rig and its
// meshes, for the boxes). Every refusal (a node named as a mesh the movable
// does not have, a name twice, a clip longer than MaxSpan frames, a
// keyframe count past the budget, a keyframe past FrameSize's 255 words) is
// made before the sampling. Throws PellomarError with the reason.
ImportedKeyframes ConvertClip(const GltfClipFile& file, std::size_t clip, const RecordView& wad, std::int64_t movable,
                              const ClipImportOptions& options);
