#pragma once
// Keyframe counts and positions, the walk over a keyframe's rotation entries,
// and command lengths: shared by the rebuild, the checks and the outline.
#include "ByteCursor.h"
#include "RotationEntry.h"
#include "WadRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>

// False when FrameRate is 0 while FrameStart differs from FrameEnd: the
// keyframe count divides by the rate, so such an animation has none defined.
// Callers test this first to name the animation in their own message.
bool FrameCountDefined(const TWadAnimation& animation);

// Keyframes the outline lists for an animation: RealFrameCount with "none"
// folded into 0. The outline and its measure walk this many.
std::int32_t ListedFrameCount(const TWadAnimation& animation);

// Keyframes an animation stores, the ones the game reads: one for every
// FrameRate frames from FrameStart, and the one at or after FrameEnd that the
// last frames are interpolated towards, ceil((FrameEnd - FrameStart) /
// FrameRate) + 1. One when FrameStart equals FrameEnd (whatever FrameRate
// holds), none when FrameEnd lies before FrameStart. At most 65536. Throws
// PellomarError, as RealFrameCount does, when the count is undefined.
//
// It differs from RealFrameCount by at most one: one fewer for FrameRate 1,
// one more when 0 < (FrameEnd - FrameStart) mod FrameRate < FrameRate - 1.
std::int32_t StoredKeyframeCount(const TWadAnimation& animation);

// Keyframes a rebuild copies: the larger of the two counts above, so that it
// keeps every keyframe the game reads and every one the outline lists.
std::int32_t CopiedKeyframeCount(const TWadAnimation& animation);

// A keyframe: six bounding-box words, three offset words, then rotation
// entries from word 9 until FrameSize words are covered (at least one entry,
// since the walk tests its position after each entry).
inline constexpr std::int64_t kFirstRotationWord = 9;

// Where the walk over a keyframe's rotation entries ends.
struct RotationWalkEnd {
    std::int64_t LastEntry; // word (relative to the keyframe) where the last entry starts
    std::int64_t End;       // word just past the last entry; above FrameSize when it straddles
    bool LeavesFrames;      // a word the walk reads lies past the end of `frames`
};

// Words of the rotation entry that starts with `firstWord`: one when either
// of its two top bits is set (a single-axis entry), two when both are clear.
constexpr std::int64_t RotationEntryLength(std::uint16_t firstWord) {
    return RotationAxisOf(firstWord) == RotationAxis::All ? 2 : 1;
}

// The walk over the rotation entries of the keyframe starting at word
// `start` of `frames` (not negative), the one every reader makes: from word
// 9, each entry as long as its first word says, until the position reaches
// FrameSize, testing after each entry. Calls visit(first, second) for each
// entry that lies inside `frames` (second is 0 for a one-word entry) and
// stops at the first that does not.
template <class Visit>
RotationWalkEnd WalkRotationEntries(std::span<const std::uint16_t> frames, std::int64_t start, std::int64_t frameSize,
                                    Visit&& visit) {
    WordCursor words(frames);
    std::int64_t q = kFirstRotationWord;
    std::int64_t last = q;
    if (!words.TrySkip(static_cast<std::uint64_t>(start)) || !words.TrySkip(kFirstRotationWord)) return {last, q + 1, true};
    do {
        last = q;
        std::uint16_t first = 0;
        if (!words.TryRead(first)) return {last, q + 1, true};
        const std::int64_t length = RotationEntryLength(first);
        std::uint16_t second = 0;
        if (length == 2 && !words.TryRead(second)) return {last, q + length, true};
        visit(first, second);
        q += length;
    } while (q < frameSize);
    return {last, q, false};
}

// The walk alone, to learn where it ends.
RotationWalkEnd WalkRotations(std::span<const std::uint16_t> frames, std::int64_t start, std::int64_t frameSize);

// Whether every word that the outline's lines of a keyframe starting at word
// `start` read lies in `frames`: the nine words of box and offset and the
// rotation entries up to FrameSize.
bool KeyframeInsideFrames(std::span<const std::uint16_t> frames, std::int64_t start, std::int64_t frameSize);

// Words of one anim command, opcode word included; 0 for the opcodes that
// have no defined length (0 and everything above 6).
constexpr std::uint32_t AnimCommandLength(std::uint16_t opcode) {
    constexpr std::uint32_t kLengths[] = {0, 4, 3, 1, 1, 3, 3};
    return opcode < 7 ? kLengths[opcode] : 0;
}

// Word of Frames where keyframe `k` of an animation starts; FrameOffset
// counts bytes, and its halving truncates toward zero.
constexpr std::int64_t KeyframeStartWord(const TWadAnimation& animation, std::int64_t k) {
    return std::int64_t{animation.FrameOffset} / 2 + k * std::int64_t{animation.FrameSize};
}
