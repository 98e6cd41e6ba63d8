/*
 * Turns a stored WAD animation into timed keyframe values. SampleAnimation runs Sample, which
 * reads the keyframes KeyframesWithin admits and adds a closing sample where FrameEnd lies past
 * the last of them. Times and Values grow in step, so an index names the same sample in both.
 */
#include "AnimationSamples.h"

#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <algorithm>

namespace {

// The clip's last frame: FrameEnd below FrameStart is damage the outline's
// repairs mend; here the clip is then one keyframe long.
std::int64_t EndFrame(const TWadAnimation& animation) {
    return std::max<std::int64_t>(animation.FrameStart, animation.FrameEnd);
}

AnimationSamples Sample(const RecordView& wad, std::int64_t a, std::int64_t meshes) {
    const std::int32_t stored = KeyframeCount(wad, a);
    const TWadAnimation& animation = wad.Animations[std::size_t(a)];
    AnimationSamples out;
    // Must come before the steps below: with no keyframe, `last` would be -1 and Values.back()
    // would have nothing to return.
    if (stored == 0) return out;
    const std::int64_t start = animation.FrameStart;
    const std::int64_t end = EndFrame(animation);
    const std::int32_t rate = KeyframeRate(animation);
    const KeyframePlace atEnd = PlaceOfFrame(end, start, rate);
    const std::int64_t within = KeyframesWithin(animation, stored);
    out.Times.reserve(std::size_t(within + 1));
    out.Values.reserve(std::size_t(within + 1));
    for (std::int64_t k = 0; k < within; ++k) {
        out.Times.push_back(float(SecondsOfFrames(FrameOfKeyframe(k, start, rate) - start)));
        out.Values.push_back(ReadKeyframe(wad, a, k, meshes));
    }
    const std::int64_t last = within - 1;
    if (FrameOfKeyframe(last, start, rate) < end) {
        // FrameEnd lies after keyframe `last`: between it and the next, or past the keyframes stored.
        out.Times.push_back(float(SecondsOfFrames(end - start)));
        // With no stored keyframe after `last`, its pose is held to the clip's end.
        out.Values.push_back(last + 1 < stored
                                 ? Interpolate(out.Values.back(), ReadKeyframe(wad, a, last + 1, meshes), atEnd.Between())
                                 : out.Values.back());
    }
    return out;
}

} // namespace

std::int64_t KeyframesWithin(const TWadAnimation& animation, std::int64_t stored) {
    const KeyframePlace atEnd = PlaceOfFrame(EndFrame(animation), animation.FrameStart, KeyframeRate(animation));
    // With frames 0 to 10 and rate 4, frame 10 lies after keyframe 2 (frame 8), so three keyframes
    // count, or fewer if fewer are stored.
    return std::min<std::int64_t>(stored, atEnd.Keyframe + 1);
}

AnimationSamples SampleAnimation(const RecordView& wad, std::int64_t a, std::int64_t meshes) {
    return TranslateOutOfMemory([&] { return Sample(wad, a, meshes); });
}
