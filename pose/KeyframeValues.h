#pragma once
// The values one keyframe holds for a rig: bounding box, offset of the first
// mesh, and one rotation per mesh, read as the game reads them.
#include "PoseMath.h"

#include "wad/RecordView.h"

#include <array>
#include <cstdint>
#include <vector>

// A mesh's rotation as three angles in full turns, each in [0, 1); a
// single-axis entry leaves the other two at 0.
struct MeshAngles {
    double X = 0, Y = 0, Z = 0;
    friend bool operator==(const MeshAngles&, const MeshAngles&) = default;
};

struct KeyframeValues {
    std::array<std::int16_t, 6> Box{}; // X1, X2, Y1, Y2, Z1, Z2
    Vec3 Offset;
    std::vector<MeshAngles> Rotations; // one per mesh
};

// The angles of the rotation entry that starts with `first` (`second` is
// read only for a two-word entry).
MeshAngles EntryAngles(std::uint16_t first, std::uint16_t second);

// Keyframes stored for animation `a` of the record (StoredKeyframeCount, the
// ones the game reads). Throws PellomarError when `a` is no animation or its
// keyframe count is undefined. Give it the repaired view (RepairedWad.h) to
// count as the commands do.
std::int32_t KeyframeCount(const RecordView& wad, std::int64_t a);

// Reads keyframe `k` of animation `a` with rotation entries for `meshes`
// meshes (not negative). The entries are read as far as the meshes need, also past FrameSize
// into the next keyframe, as long as they lie inside Frames. Throws
// PellomarError with the reason when the keyframe does not exist or any word
// it needs lies outside Frames.
KeyframeValues ReadKeyframe(const RecordView& wad, std::int64_t a, std::int64_t k, std::int64_t meshes);

// The values a fraction `t` (0 to 1) of the way from `from` to `to`: offsets
// and boxes along the straight line, every angle the shorter way round. Both
// must have the same number of rotations.
KeyframeValues Interpolate(const KeyframeValues& from, const KeyframeValues& to, double t);
