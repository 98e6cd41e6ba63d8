#pragma once
// The data a movable's animations reach, section by section: the runs an
// extract copies whole (so that sharing and order inside them stay as they
// are), and the runs a merge keeps when it drops what a replaced object
// alone used. One rule for both, so that what a merge counts as an object's
// own data is exactly what its extract carries.
#include "wad/CommandRuns.h"
#include "wad/Wad.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

// The run [Lo, Hi) of one section.
struct Run {
    std::int64_t Lo = std::numeric_limits<std::int64_t>::max();
    std::int64_t Hi = 0;
    bool Empty() const { return Lo >= Hi; }
    void Take(std::int64_t start, std::int64_t end) {
        Lo = std::min(Lo, start);
        Hi = std::max(Hi, end);
    }
    void Close() {
        if (Lo > Hi) Lo = Hi = 0;
    }
    // Where a reference to `at` of the source lands once the run starts at
    // `base` of the destination.
    std::int64_t Rebased(std::int64_t at, std::int64_t base) const { return base + std::clamp(at, Lo, Hi) - Lo; }
};

struct AnimationDataRuns {
    Run StateChanges, Dispatches, Commands, Frames;
};

// What a reference that runs past its section does.
enum class RunFaults {
    Refused, // PellomarError naming the animation or state change (an extract)
    Clamped, // it reaches the rest of the section (what a merge must keep)
};

// The runs that `animations` (the record's animations from index `first`,
// read by a movable of `meshes` meshes, with `commandRuns` their
// WalkCommandRuns) reach, and the dispatches of every state change in their
// state-change run. `movableFrameOffset`, when given and there are
// animations, marks its place in Frames (pass a record's field as a copy,
// std::uint32_t{m.FrameOffset}: the records are packed, and binding the
// optional's constructor to a misaligned field is undefined).
//
// The keyframes' reach walks one rotation entry per mesh past each
// animation's last keyframe, the poses' reading: animations x meshes steps.
// The steps past `walkBudget` (which the calls of one operation share) are
// not taken and each entry left counts as two words, so the runs can only
// grow: a WAD of huge NumMeshes and many animations costs no more than its
// size says, and its extract or merge keeps more of Frames.
AnimationDataRuns RunsOfAnimations(const TWad& wad, std::span<const TWadAnimation> animations,
                                   std::span<const CommandRun> commandRuns, std::int64_t first, std::int64_t meshes,
                                   std::optional<std::uint32_t> movableFrameOffset, RunFaults faults,
                                   std::int64_t& walkBudget);

// The rotation entries that one operation's walks of `wad`'s keyframes take
// in all: a few times its keyframe words, and enough for any small record.
std::int64_t RotationWalkBudget(const TWad& wad);
