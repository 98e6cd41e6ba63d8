#pragma once
// New keyframes put into a movable: replacing one animation's, or as a new
// animation after the movable's last.
//
// Keyframes of a new length shift every later FrameOffset (of animations and
// of movables) by the difference in bytes. Frame numbers count from 0 per
// movable, each animation's following on from the one before (or repeating
// its start when that one owns no keyframes), so a new length of animation A
// shifts the frame numbers of the movable's later animations by the
// difference, and every frame number that points into them: NextFrame of
// animations and dispatches that go to one of them, the Low and High of
// their dispatches and the frame operand of their commands 5 and 6. A's own
// frame numbers past its new end are clamped to it, each with a warning.
// Nothing is changed when a refusal is thrown (PellomarError).
#include "wad/Wad.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct SplicedKeyframes {
    std::int64_t Span = 0;      // FrameEnd - FrameStart
    std::int64_t FrameRate = 1;
    std::int64_t FrameSize = 0; // words of each keyframe
    std::int64_t Count = 0;     // keyframes
    std::span<const std::uint16_t> Words; // Count x FrameSize
};

// The other animations that read keyframes of animation `a`: those whose
// FrameOffset lies inside a's keyframes (an animation that owns no keyframes
// reads the next one's) or whose keyframes overlap them.
std::vector<std::int64_t> AnimationsReadingKeyframesOf(const TWad& wad, std::int64_t a);

// Refuses (PellomarError) an `a` that is not one of movable `m`'s animations
// or whose keyframes another animation reads.
void RequireReplaceable(const TWad& wad, std::int64_t m, std::int64_t a);

// How long (FrameEnd - FrameStart) animation `a` of movable `m` may become
// while every frame number of the movable stays within 16 bits; for a new
// animation (`a` = -1), how long that may be.
std::int64_t FrameRoom(const TWad& wad, std::int64_t m, std::int64_t a);

// Replaces the keyframes, FrameRate, FrameSize and FrameEnd of animation `a`
// of movable `m`. Refuses an animation another reads the keyframes of.
void ReplaceAnimationKeyframes(TWad& wad, std::int64_t m, std::int64_t a, const SplicedKeyframes& keyframes,
                               std::vector<std::string>& warnings);

// Appends an animation of state `state` after the last of movable `m`, which
// must have animations: NextAnimation itself and NextFrame its FrameStart,
// no state changes, dispatches or commands. Every animation index from its
// place on shifts as a merge shifts them. Returns its index.
std::int64_t AppendAnimation(TWad& wad, std::int64_t m, std::uint16_t state, const SplicedKeyframes& keyframes);
