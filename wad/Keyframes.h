#pragma once
// Keyframe and command lengths shared by the rebuild, the checks and the outline.
#include "WadRecords.h"

#include <cstdint>

// False when FrameRate is 0 while FrameStart differs from FrameEnd: the
// keyframe count divides by the rate, so such an animation has none defined.
// Callers test this first to name the animation in their own message.
bool FrameCountDefined(const TWadAnimation& animation);

// Keyframes an animation stores, never below 0: RealFrameCount with "none"
// folded into 0, the number of keyframes a reader walks.
std::int32_t StoredFrameCount(const TWadAnimation& animation);

// Words of one anim command, opcode word included; 0 for the opcodes that
// have no defined length (0 and everything above 6).
constexpr std::uint32_t AnimCommandLength(std::uint16_t opcode) {
    constexpr std::uint32_t kLengths[] = {0, 4, 3, 1, 1, 3, 3};
    return opcode < 7 ? kLengths[opcode] : 0;
}

// Words of the rotation entry that starts with `firstWord`: one when either
// of its two top bits is set (a single-axis entry), two when both are clear.
constexpr std::int64_t RotationEntryLength(std::uint16_t firstWord) { return (firstWord & 0xC000) != 0 ? 1 : 2; }

// Word of Frames where keyframe `k` of an animation starts; FrameOffset
// counts bytes, and its halving truncates toward zero.
constexpr std::int64_t KeyframeStartWord(const TWadAnimation& animation, std::int64_t k) {
    return std::int64_t{animation.FrameOffset} / 2 + k * std::int64_t{animation.FrameSize};
}
