#pragma once
// How an animation's frames meet its keyframes and the clock, for every
// reader (the preview, the screenshot tool, the glTF sampler): the game plays
// 30 frames (ticks) a second; keyframe k of an animation stands at frame
// FrameStart + k x rate, where the rate is its FrameRate (0 read as 1, as a
// damaged rate cannot stand for no time at all); a frame between two
// keyframes is the step'th of the rate's frames from the earlier towards the
// later one.
#include "wad/WadRecords.h"

#include <algorithm>
#include <cstdint>

inline constexpr int kGameTicksPerSecond = 30;

// Frames from one keyframe to the next.
constexpr std::int32_t KeyframeRate(const TWadAnimation& animation) {
    return std::max<std::int32_t>(1, animation.FrameRate);
}

// Frame `frame` (by the animation's own numbering) among the keyframes that
// stand every `rate` frames from `first`: keyframe Keyframe and Step frames
// on towards the next. A frame before the first is the first keyframe.
struct KeyframePlace {
    std::int64_t Keyframe = 0;
    std::int32_t Step = 0; // 0 on a keyframe; below Rate
    std::int32_t Rate = 1;
    bool OnKeyframe() const { return Step == 0; }
    // How far from Keyframe towards the next: Step / Rate.
    double Between() const { return double(Step) / double(Rate); }
};

constexpr KeyframePlace PlaceOfFrame(std::int64_t frame, std::int64_t first, std::int32_t rate) {
    const std::int64_t tick = std::max<std::int64_t>(0, frame - first);
    return {tick / rate, std::int32_t(tick % rate), rate};
}

// The frame of keyframe `k`.
constexpr std::int64_t FrameOfKeyframe(std::int64_t k, std::int64_t first, std::int32_t rate) { return first + k * rate; }

// The keyframe a step of one keyframe forward (delta > 0) or back lands on
// from `place`: from between two keyframes, the nearer one in its direction.
constexpr std::int64_t SteppedKeyframe(const KeyframePlace& place, int delta) {
    if (delta > 0) return place.Keyframe + 1;
    return place.OnKeyframe() ? place.Keyframe - 1 : place.Keyframe;
}

// Seconds from the animation's start to `frames` frames into it.
constexpr double SecondsOfFrames(std::int64_t frames) { return double(frames) / kGameTicksPerSecond; }
