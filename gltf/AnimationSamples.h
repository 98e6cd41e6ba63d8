#pragma once
// When an animation is sampled for export and with which values: one sample
// per stored keyframe whose frame lies within FrameStart to FrameEnd, at
// k x FrameRate / 30 s, and when FrameEnd falls between two keyframes one
// more at (FrameEnd - FrameStart) / 30 s, interpolated as the pose core
// interpolates, so that the clip lasts exactly as long as in the game.
#include "pose/KeyframeValues.h"

#include <cstdint>
#include <vector>

inline constexpr double kGameTicksPerSecond = 30;

struct AnimationSamples {
    std::vector<float> Times; // seconds, strictly increasing, from 0
    std::vector<KeyframeValues> Values;
};

// Reads the keyframes of animation `a` with a rotation for each of `meshes`
// meshes. Throws PellomarError with the reason when a keyframe it needs lies
// outside the frame data or the animation has no keyframe count.
AnimationSamples SampleAnimation(const RecordView& wad, std::int64_t a, std::int64_t meshes);
