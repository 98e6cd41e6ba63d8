#pragma once
// Which animations belong to which movable: the one rule every reader of a
// movable's animations follows (the rig, the object mover, the check, the
// window's lookups).
//
// A movable's Animation is -1 when it has none. Otherwise its animations run
// from Animation up to the Animation of the next later movable that is not
// -1, or to the end of Animations. Any other Animation is damage that decides
// two ranges, the movable's own and the one of the movable before it (the
// last earlier one whose Animation is not -1): an Animation below -1, one at
// or past the end of Animations, or one that does not come after every
// earlier movable's (the ranges would overlap or run backwards). Neither
// range can then be told, and every reader refuses both, for the same reason
// the check reports at the damaged Animation.
#include "Wad.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Global animation indexes [First, End); empty when the movable has none.
struct AnimationRange {
    std::int32_t First = 0;
    std::int32_t End = 0;
    std::int32_t Count() const { return End - First; }
    bool Contains(std::int64_t a) const { return a >= First && a < End; }
};

// A damaged Animation and the ranges it decides.
struct AnimationStartFault {
    std::int64_t Movable = 0;  // whose Animation is damaged
    std::int64_t Before = -1;  // the movable whose range it ends, or -1 when none comes before
    std::int16_t Animation = 0;
    std::string Limit;         // what the value must satisfy, e.g. "-1 or 0 to 730"
    std::string Reason;        // "Animation -45 is neither -1 (no animations) nor one of the 731 animations"
};

// Every damaged Animation, in movable order. Linear in the movables.
std::vector<AnimationStartFault> AnimationStartFaults(const TWad& wad);

// The fault, if any, at movable `m`'s Animation. Linear in m.
std::optional<AnimationStartFault> AnimationStartFaultAt(const TWad& wad, std::int64_t m);

// The animations of movable `m`. Throws PellomarError when `m` is not a
// movable of the record, or when a damaged Animation decides its range
// ("movable 0: where its animations end cannot be told: movable 1's
// Animation -45 (at offset 1234) is neither ..."). Linear in the movables.
AnimationRange MovableAnimations(const TWad& wad, std::int64_t m);

// The movable whose animations hold animation `a`, or -1 when none does (a
// movable whose range cannot be told holds none). Linear in the movables.
std::int64_t AnimationOwner(const TWad& wad, std::int64_t a);

// AnimationOwner of every animation, in one pass: linear in the animations and the movables.
std::vector<std::int64_t> AnimationOwners(const TWad& wad);

// The FrameOffset of a movable without animations in a record whose Frames
// hold `frameWords` words: the end of the frame data, where the keyframes of
// the next movable with animations would start (as stock WADs hold it).
std::uint32_t FrameOffsetWithoutAnimations(std::int64_t frameWords);
