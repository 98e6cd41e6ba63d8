#include "ObjectRuns.h"

#include "wad/Keyframes.h"
#include "wad/NumberText.h"
#include "wad/PellomarError.h"

#include <string>

namespace {

constexpr std::int64_t kWalkBudgetFactor = 4;    // entries walked per keyframe word
constexpr std::int64_t kWalkBudgetFloor = 65536; // entries any record may walk

// A reference of `length` items from `start` into a section of `size`: it
// must lie inside (or, clamped, reaches what of it does); an empty one only
// marks its place when it can.
void Reach(Run& run, std::int64_t start, std::int64_t length, std::int64_t size, RunFaults faults,
           const std::string& what) {
    if (length == 0) {
        if (start <= size) run.Take(start, start);
        return;
    }
    if (start + length > size) {
        if (faults == RunFaults::Refused)
            throw PellomarError(what + " from " + Num(start) + " run past the end (" + Num(size) + ")");
        if (start <= size) run.Take(start, size);
        return;
    }
    run.Take(start, start + length);
}

// The word just past the last keyframe word that the outline, the poses or
// the rebuild read for animation `a` of a movable of `meshes` meshes: whole
// keyframes (as many as the rebuild copies: the stored count or the
// outline's, whichever is larger), the rotation walk of the last one, and
// the poses' reading of one entry per mesh, which may run past FrameSize.
// Past the `budget` of entries to walk, an entry counts as two words (the
// most one takes), so that the reach can only be over-estimated.
std::int64_t KeyframeReach(std::span<const std::uint16_t> frames, const TWadAnimation& a, std::int64_t meshes,
                           std::int64_t& budget) {
    const std::int64_t size = std::int64_t(frames.size());
    const std::int64_t start = a.FrameOffset / 2;
    const std::int64_t count = FrameCountDefined(a) ? CopiedKeyframeCount(a) : 0;
    std::int64_t reach = start + count * a.FrameSize;
    if (count > 0) {
        const std::int64_t last = KeyframeStartWord(a, count - 1);
        reach = std::max(reach, last + WalkRotations(frames, last, a.FrameSize).End);
        std::int64_t q = last + kFirstRotationWord;
        std::int64_t i = 0;
        for (; i < meshes && q < size; ++i) {
            if (budget-- <= 0) {
                q = std::min(size, q + 2 * (meshes - i));
                break;
            }
            q += RotationEntryLength(frames[std::size_t(q)]);
        }
        reach = std::max(reach, q);
    }
    return std::clamp(reach, start, size);
}

} // namespace

AnimationDataRuns RunsOfAnimations(const TWad& wad, std::span<const TWadAnimation> animations,
                                   std::span<const CommandRun> commandRuns, std::int64_t first, std::int64_t meshes,
                                   std::optional<std::uint32_t> movableFrameOffset, RunFaults faults,
                                   std::int64_t& walkBudget) {
    AnimationDataRuns runs;
    const std::int64_t frameWords = std::int64_t(wad.Frames.size());
    for (std::size_t i = 0; i < animations.size(); ++i) {
        const TWadAnimation& a = animations[i];
        const std::string name = "animation " + Num(first + std::int64_t(i));
        Reach(runs.StateChanges, a.StateChange, a.NumStateChanges, std::int64_t(wad.StateChanges.size()), faults,
              name + ": its " + Num(a.NumStateChanges) + " state changes");
        std::int64_t commandWords = commandRuns[i].Words;
        // A command without a known length is still read (shown) by its first word.
        if (commandRuns[i].End == CommandRunEnd::UnknownOpcode) commandWords += 1;
        Reach(runs.Commands, a.AnimCom, commandWords, std::int64_t(wad.Commands.size()), faults,
              name + ": its command words");
        if (a.FrameOffset < 0 || a.FrameOffset / 2 > frameWords) {
            if (faults == RunFaults::Refused)
                throw PellomarError(name + ": its keyframes start at byte " + Num(a.FrameOffset) + ", outside Frames (" +
                                    Num(frameWords) + " words)");
            continue; // reaches no keyframe word
        }
        runs.Frames.Take(a.FrameOffset / 2, KeyframeReach(wad.Frames, a, meshes, walkBudget));
    }
    runs.StateChanges.Close();
    for (std::int64_t k = runs.StateChanges.Lo; k < runs.StateChanges.Hi; ++k) {
        const TWadStateChange& change = wad.StateChanges[std::size_t(k)];
        Reach(runs.Dispatches, change.AnimDispatch, change.NumAnimDispatch, std::int64_t(wad.Dispatches.size()), faults,
              "state change " + Num(k) + ": its " + Num(change.NumAnimDispatch) + " dispatches");
    }
    runs.Dispatches.Close();
    runs.Commands.Close();
    if (movableFrameOffset && *movableFrameOffset / 2 <= wad.Frames.size() && !animations.empty())
        runs.Frames.Take(*movableFrameOffset / 2, *movableFrameOffset / 2);
    runs.Frames.Close();
    return runs;
}

std::int64_t RotationWalkBudget(const TWad& wad) {
    return kWalkBudgetFactor * std::int64_t(wad.Frames.size()) + kWalkBudgetFloor;
}
