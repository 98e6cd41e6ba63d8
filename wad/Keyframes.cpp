#include "Keyframes.h"

#include "PellomarError.h"
#include "Wad.h"

#include <algorithm>
#include <cstddef>
#include <string>

bool FrameCountDefined(const TWadAnimation& animation) {
    return animation.FrameRate != 0 || animation.FrameStart == animation.FrameEnd;
}

namespace {

void RequireFrameCountDefined(const TWadAnimation& animation) {
    if (!FrameCountDefined(animation))
        throw PellomarError("FrameRate is 0 while FrameStart " + std::to_string(animation.FrameStart) +
                            " differs from FrameEnd " + std::to_string(animation.FrameEnd) +
                            ": the keyframe count is undefined");
}

} // namespace

std::int32_t RealFrameCount(const TWadAnimation& animation) {
    if (animation.FrameStart == animation.FrameEnd) return 1;
    RequireFrameCountDefined(animation);
    // d / rate + 1 truncated toward zero, done in integers: for a positive
    // divisor trunc(d / r + 1) equals trunc((d + r) / r), and C++ division
    // truncates toward zero as well. |d| <= 65536, so nothing overflows.
    const std::int32_t d = std::int32_t{animation.FrameEnd} - std::int32_t{animation.FrameStart} + 1;
    const std::int32_t rate = animation.FrameRate;
    return (d + rate) / rate;
}

std::int32_t ListedFrameCount(const TWadAnimation& animation) {
    const std::int32_t k = RealFrameCount(animation);
    return k > 0 ? k : 0;
}

std::int32_t StoredKeyframeCount(const TWadAnimation& animation) {
    if (animation.FrameStart == animation.FrameEnd) return 1;
    RequireFrameCountDefined(animation);
    if (animation.FrameEnd < animation.FrameStart) return 0;
    const std::int32_t frames = std::int32_t{animation.FrameEnd} - std::int32_t{animation.FrameStart};
    const std::int32_t rate = animation.FrameRate;
    return (frames + rate - 1) / rate + 1;
}

std::int32_t CopiedKeyframeCount(const TWadAnimation& animation) {
    return std::max(ListedFrameCount(animation), StoredKeyframeCount(animation));
}

RotationWalkEnd WalkRotations(std::span<const std::uint16_t> frames, std::int64_t start, std::int64_t frameSize) {
    return WalkRotationEntries(frames, start, frameSize, [](std::uint16_t, std::uint16_t) {});
}

bool KeyframeInsideFrames(std::span<const std::uint16_t> frames, std::int64_t start, std::int64_t frameSize) {
    if (start < 0) return false;
    WordCursor words(frames);
    if (!words.TrySkip(static_cast<std::uint64_t>(start))) return false;
    // Every read lies below start + max(frameSize, 10) + 1: the last entry
    // starts below frameSize (or at word 9) and is at most two words long.
    if (words.Has(static_cast<std::uint64_t>(std::max<std::int64_t>(frameSize, kFirstRotationWord + 1)) + 1)) return true;
    return !WalkRotations(frames, start, frameSize).LeavesFrames;
}
