#pragma once
// When an animation is sampled for export and with which values: one sample
// per stored keyframe whose frame lies within FrameStart to FrameEnd, at
// k x FrameRate / 30 s (AnimationClock.h), and when FrameEnd falls between two keyframes one
// more at (FrameEnd - FrameStart) / 30 s, interpolated as the pose core
// interpolates, so that the clip lasts exactly as long as in the game.
#include "pose/AnimationClock.h"
#include "pose/KeyframeValues.h"

#include <cstdint>
#include <vector>

struct AnimationSamples {
    std::vector<float> Times; // seconds, strictly increasing, from 0
    std::vector<KeyframeValues> Values;
};

// The keyframes of an animation that stores `stored` whose frames lie within
// FrameStart to FrameEnd: the samples before the one at FrameEnd.
std::int64_t KeyframesWithin(const TWadAnimation& animation, std::int64_t stored);

// Reads the keyframes of animation `a` with a rotation for each of `meshes`
// meshes. Throws PellomarError with the reason when a keyframe it needs lies
// outside the frame data or the animation has no keyframe count.
AnimationSamples SampleAnimation(const RecordView& wad, std::int64_t a, std::int64_t meshes);
