/*
 * Cuts the words of Frames into the keyframes of each animation and adds them as nested lines: the
 * animation, its keyframes, then the box, offset and rotations of each. ListKeyframes works out
 * how many keyframes there are and where each starts, and ListKeyframe reads one. The reads are
 * unchecked, so the range test has to come before each call. Entry 2 of the level table must hold
 * the animation's line by then, as the keyframe's line hangs below it.
 */
#include "KeyframeSection.h"

#include "BuildContext.h"
#include "OutlineLayout.h"

#include "wad/Keyframes.h"
#include "wad/OutlineRepairs.h"
#include "wad/PellomarError.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace {

using NodeIndex = OutlineStore::NodeIndex;

// A word of the box or offset.
void AddFrameField(BuildContext& c, NodeIndex parent, std::size_t j, std::uint16_t word) {
    ComposeKeyframeWordLine(c.line, j, word);
    c.AddLine(parent);
}

void ListKeyframe(BuildContext& c, std::span<const std::uint16_t> frames, std::int64_t start,
                  std::uint8_t frameSize, std::int32_t index) {
    // Offsets count from the keyframe's own first word, not from the start of Frames.
    const auto at = [&](std::int64_t offset) { return frames[static_cast<std::size_t>(start + offset)]; };

    using K = KeyframeLayout;
    c.line.Clear().Add(K::FrameLabel).Padded(index, K::FrameWidth, '0');
    const NodeIndex frame = c.AddLine(c.Level(2));
    c.LevelNodes[3] = frame;

    const NodeIndex box = c.AddText(frame, K::Groups[0]);
    c.LevelNodes[4] = box;
    for (std::size_t j = 0; j < K::BoxWords; ++j) AddFrameField(c, box, j, at(static_cast<std::int64_t>(j)));

    const NodeIndex offset = c.AddText(frame, K::Groups[1]);
    c.LevelNodes[4] = offset;
    // The index runs on from the box instead of restarting at 0, because it picks both the label
    // and the word within the keyframe.
    for (std::size_t j = K::BoxWords; j < std::size(K::WordLabels); ++j)
        AddFrameField(c, offset, j, at(static_cast<std::int64_t>(j)));

    const NodeIndex rotations = c.AddText(frame, K::Groups[2]);
    c.LevelNodes[4] = rotations;
    // The walk tests its position after each entry, so every keyframe shows
    // at least one; the caller made sure it stays inside Frames.
    std::int32_t mesh = 0;
    WalkRotationEntries(frames, start, frameSize, [&](std::uint16_t first, std::uint16_t second) {
        c.Pump();
        ComposeRotationLine(c.line, mesh, first, second);
        c.AddLine(rotations);
        ++mesh;
    });
}

// Puts the animation's number in front of the error text, since RealFrameCount is given only the
// animation. The new error is not caught in this section, so it ends the listing there.
std::int32_t KeyframeCount(const TWadAnimation& animation, std::int64_t index) {
    try {
        return RealFrameCount(animation);
    } catch (const PellomarError& e) {
        throw PellomarError("Animation " + std::to_string(index) + ": " + e.what());
    }
}

} // namespace

void ListKeyframes(BuildContext& c) {
    TWad& w = c.wad;
    const std::int64_t count = ListedCount(w.AnimationCount, w.Animations);
    const std::span<const std::uint16_t> frames(w.Frames.data(),
                                                static_cast<std::size_t>(ListedCount(w.FrameWordCount, w.Frames)));
    for (std::int64_t a = 0; a < count; ++a) {
        TWadAnimation& animation = w.Animations[static_cast<std::size_t>(a)];
        // 65535 marks a missing end: it becomes 0, silently (not counted).
        if (c.repairs && RepairMissingFrameEnd(animation)) c.Repaired();
        // Counted after the repair above, so that the count comes from the repaired end.
        const std::int32_t keyframes = KeyframeCount(animation, a);

        using K = KeyframeLayout;
        c.line.Clear()
            .Add(K::AnimationLabel)
            .Padded(static_cast<std::int32_t>(a), K::AnimationWidth, '0')
            .Add(K::CountOpen)
            .Padded(keyframes, K::CountWidth, ' ')
            .Add(K::CountClose);
        const NodeIndex animationLine = c.AddLine(c.Level(1));
        c.SetLevel(2, animationLine);

        const std::int64_t firstWord = KeyframeStartWord(animation, 0);
        for (std::int32_t f = 0; f < keyframes; ++f) {
            c.Pump();
            // Keyframes lie back to back, FrameSize words each: with firstWord 100 and FrameSize
            // 20, keyframe 3 starts at word 160.
            const std::int64_t start = firstWord + std::int64_t{animation.FrameSize} * f;
            if (!KeyframeInsideFrames(frames, start, animation.FrameSize)) {
                // Nothing of this keyframe or the ones after it can be shown.
                c.line.Clear().Add(K::FrameLabel).Padded(f, K::FrameWidth, '0').Add(K::Outside);
                c.AddLine(animationLine);
                // Leaves this animation only; the next one is still listed. The animation's line
                // keeps its full count, which can then be higher than the number of keyframes
                // shown below it.
                break;
            }
            ListKeyframe(c, frames, start, animation.FrameSize, f);
        }
    }
}
