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
#include "RecordView.h"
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

// The animations of movable `m`. Throws PellomarError when `m` is not a
// movable of the record, or when a damaged Animation decides its range
// ("movable 0: where its animations end cannot be told: movable 1's
// Animation -45 (at offset 1234) is neither ..."). Linear in the movables:
// a caller that asks for every movable makes a MovableAnimationTable once.
AnimationRange MovableAnimations(const TWad& wad, std::int64_t m);

// MovableAnimations of the view's record, from the view's table when it has one.
AnimationRange MovableAnimations(const RecordView& view, std::int64_t m);

// Every movable's animations, made in one pass over the movables (linear in
// them); MovableAnimations is this table's answer for one movable. For the
// record it was made from, as long as that record's movables and animation
// count stay as they were.
class MovableAnimationTable {
public:
    explicit MovableAnimationTable(const TWad& wad);
    // What MovableAnimations(wad, m) gives or throws, in constant time.
    AnimationRange Of(std::int64_t m) const;
    // Whether the table was made from `wad` (a caller's contract).
    bool IsOf(const TWad& wad) const { return &wad == wad_; }

private:
    // A movable's range, or the reason it cannot be told.
    struct Entry {
        AnimationRange Range;
        std::int32_t Refusal = -1; // index in refusals_
    };
    const TWad* wad_;
    std::vector<Entry> entries_;
    std::vector<std::string> refusals_;
};

// The movable whose animations hold animation `a`, or -1 when none does (a
// movable whose range cannot be told holds none). Linear in the movables.
std::int64_t AnimationOwner(const TWad& wad, std::int64_t a);

// AnimationOwner of every animation, in one pass: linear in the animations and the movables.
std::vector<std::int64_t> AnimationOwners(const TWad& wad);

// The FrameOffset of a movable without animations in a record whose Frames
// hold `frameWords` words: the end of the frame data, where the keyframes of
// the next movable with animations would start (as stock WADs hold it).
std::uint32_t FrameOffsetWithoutAnimations(std::int64_t frameWords);
