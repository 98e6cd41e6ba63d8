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
