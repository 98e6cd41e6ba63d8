/*
 * Turns the starts stored in the movables into half-open animation ranges and tells which starts
 * are damaged. WalkStarts is the one forward pass that judges each start through FaultAt, carrying
 * the largest valid start so far and the last movable that had a start. AnimationStartFaults,
 * AnimationOwner and AnimationOwners are all built on it, so they agree on what is damaged.
 * MovableAnimationTable then goes backwards over the movables, since a range ends where a later
 * one starts, and stores for each either a range or the text of a refusal, which Of returns or
 * throws.
 */
#include "MovableAnimations.h"

#include "NumberText.h"
#include "PellomarError.h"
#include "WadOffsets.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <limits>

namespace {

constexpr std::int16_t kNone = -1;
constexpr std::uint64_t kAnimationField = 16; // byte of Animation in a movable record

std::int64_t Count(const TWad& wad) { return std::int64_t(wad.Animations.size()); }

// With no animations this is false for every index, so any Animation other than -1 is then a
// fault.
bool Names(const TWad& wad, std::int64_t animation) { return animation >= 0 && animation < Count(wad); }

std::string Range(const TWad& wad) {
    return Count(wad) == 0 ? "-1" : "-1 or 0 to " + Num(Count(wad) - 1);
}

// The fault at movable `m` given the largest Animation of the earlier movables
// that name an animation (`earlier`, with its movable) and the last earlier
// movable whose Animation is not -1 (`before`).
std::optional<AnimationStartFault> FaultAt(const TWad& wad, std::int64_t m, std::int64_t earlierMovable,
                                           std::int64_t earlier, std::int64_t before) {
    const std::int16_t value = wad.Movables[std::size_t(m)].Animation;
    if (value == kNone) return std::nullopt;
    AnimationStartFault fault;
    fault.Movable = m;
    fault.Before = before;
    fault.Animation = value;
    // With 10 animations, 10 and -2 both fail here, while 9 goes on to the order test below.
    if (!Names(wad, value)) {
        fault.Limit = Range(wad);
        fault.Reason = "Animation " + Num(value) + " is neither -1 (no animations) nor one of the " + Num(Count(wad)) +
                       " animations";
        return fault;
    }
    // An equal start is a fault too: a second 5 after a 5 would leave the earlier movable an empty
    // range.
    if (earlierMovable >= 0 && value <= earlier) {
        fault.Limit = "> " + Num(earlier);
        fault.Reason = "Animation " + Num(value) + " does not come after the Animation " + Num(earlier) +
                       " of movable " + Num(earlierMovable) + ", an earlier movable";
        return fault;
    }
    return std::nullopt;
}

// Walks the movables in order, calling visit(m, fault) for each.
template <class Visit>
void WalkStarts(const TWad& wad, std::int64_t last, Visit&& visit) {
    // The two marks move differently. before follows every Animation other than -1, damaged ones
    // included, because such a value ends the preceding range; earlier is the running maximum of
    // valid starts. With 10 animations and starts 0, 5, 3, 4, both 3 and 4 are faults against 5,
    // with Before 1 and 2.
    std::int64_t earlierMovable = -1, earlier = -1, before = -1;
    for (std::int64_t m = 0; m <= last; ++m) {
        const std::optional<AnimationStartFault> fault = FaultAt(wad, m, earlierMovable, earlier, before);
        visit(m, fault);
        const std::int16_t value = wad.Movables[std::size_t(m)].Animation;
        if (value == kNone) continue;
        before = m;
        if (Names(wad, value) && value > earlier) {
            earlier = value;
            earlierMovable = m;
        }
    }
}

std::string AtOffset(const TWad& wad, std::int64_t m) {
    return " (at offset " + std::to_string(TWadOffsets(wad).Element(WadSection::Movables, std::uint64_t(m), kAnimationField)) +
           ")";
}

} // namespace

std::vector<AnimationStartFault> AnimationStartFaults(const TWad& wad) {
    return TranslateOutOfMemory([&] {
        std::vector<AnimationStartFault> faults;
        WalkStarts(wad, std::int64_t(wad.Movables.size()) - 1, [&](std::int64_t, const std::optional<AnimationStartFault>& f) {
            if (f) faults.push_back(*f);
        });
        return faults;
    });
}

AnimationRange MovableAnimations(const TWad& wad, std::int64_t m) { return MovableAnimationTable(wad).Of(m); }

AnimationRange MovableAnimations(const RecordView& view, std::int64_t m) {
    if (view.AnimationTable == nullptr) return MovableAnimations(view.Wad, m);
    // The stored ranges fit only the record they were made from. The check compares addresses, so
    // an equal copy of that record fails it as well.
    assert(view.AnimationTable->IsOf(view.Wad));
    return view.AnimationTable->Of(m);
}

// From the last movable back, so that each movable knows the next later one
// whose Animation is not -1: its range ends where that one's starts.
MovableAnimationTable::MovableAnimationTable(const TWad& wad) : wad_(&wad) {
    TranslateOutOfMemory([&] {
        const auto movables = std::int64_t(wad.Movables.size());
        const std::vector<AnimationStartFault> faults = AnimationStartFaults(wad);
        // Lets the backward pass look up a movable's own fault and the next start's fault in
        // constant time. FaultAt returns at most one fault per movable, so one index is enough.
        std::vector<std::int32_t> faultOf(std::size_t(movables), -1); // index in faults
        for (std::size_t i = 0; i < faults.size(); ++i) faultOf[std::size_t(faults[i].Movable)] = std::int32_t(i);
        entries_.resize(std::size_t(movables));
        std::int64_t next = movables; // the next later movable whose Animation is not -1
        for (std::int64_t m = movables - 1; m >= 0; --m) {
            const std::int16_t first = wad.Movables[std::size_t(m)].Animation;
            // The entry keeps its default, an empty range without refusal, and next stays as it
            // is, so a movable with -1 does not end the range before it.
            if (first == kNone) continue;
            Entry& entry = entries_[std::size_t(m)];
            const auto refuse = [&](const std::string& reason) {
                entry.Refusal = std::int32_t(refusals_.size());
                refusals_.push_back("movable " + Num(m) + ": " + reason);
            };
            // The movable's own fault goes first, so when the next start is damaged too, the
            // message still points at the movable that was asked for.
            if (const std::int32_t own = faultOf[std::size_t(m)]; own >= 0) {
                refuse("its " + faults[std::size_t(own)].Reason + AtOffset(wad, m));
            } else if (next == movables) {
                // No later movable has a start: with 10 animations and starts 0, -1, 4, movable 2
                // gets [4, 10), and movable 0 then gets [0, 4).
                entry.Range = {first, std::int32_t(Count(wad))};
            } else if (const std::int32_t ends = faultOf[std::size_t(next)]; ends >= 0) {
                refuse("where its animations end cannot be told: movable " + Num(next) + "'s " +
                       faults[std::size_t(ends)].Reason + AtOffset(wad, next));
            } else {
                // Neither start has a fault here, so the next one is the larger and the range
                // holds at least one animation.
                entry.Range = {first, wad.Movables[std::size_t(next)].Animation};
            }
            // A damaged start becomes next as well. If it were skipped, the range before it would
            // run on to a later start instead of being refused.
            next = m;
        }
    });
}

AnimationRange MovableAnimationTable::Of(std::int64_t m) const {
    const auto movables = std::int64_t(entries_.size());
    if (m < 0 || m >= movables)
        throw PellomarError("movable " + Num(m) + " does not exist: the WAD has " + Num(movables) + " movables");
    const Entry& entry = entries_[std::size_t(m)];
    if (entry.Refusal >= 0) throw PellomarError(refusals_[std::size_t(entry.Refusal)]);
    return entry.Range;
}

std::int64_t AnimationOwner(const TWad& wad, std::int64_t a) {
    if (!Names(wad, a)) return -1;
    // The owner is the movable with the largest Animation at or below `a`
    // (Animations increase where no fault is), if its range is sound.
    std::int64_t owner = -1;
    std::vector<bool> faulty(wad.Movables.size(), false);
    WalkStarts(wad, std::int64_t(wad.Movables.size()) - 1, [&](std::int64_t m, const std::optional<AnimationStartFault>& f) {
        if (f) {
            faulty[std::size_t(m)] = true;
            if (f->Before >= 0) faulty[std::size_t(f->Before)] = true;
            return;
        }
        const std::int16_t value = wad.Movables[std::size_t(m)].Animation;
        // Starts without a fault rise with m, so the last one at or below a is also the largest.
        if (value != kNone && value <= a) owner = m;
    });
    // With 10 animations and starts 0, 20, 5, animation 7 belongs to movable 2. Animation 3 finds
    // movable 0, whose end the damaged 20 decides, so the answer is -1.
    return owner >= 0 && !faulty[std::size_t(owner)] ? owner : -1;
}

std::vector<std::int64_t> AnimationOwners(const TWad& wad) {
    return TranslateOutOfMemory([&] {
        std::vector<std::int64_t> owner(wad.Animations.size(), -1);
        std::vector<bool> faulty(wad.Movables.size(), false);
        WalkStarts(wad, std::int64_t(wad.Movables.size()) - 1, [&](std::int64_t, const std::optional<AnimationStartFault>& f) {
            if (!f) return;
            faulty[std::size_t(f->Movable)] = true;
            if (f->Before >= 0) faulty[std::size_t(f->Before)] = true;
        });
        // From the last movable back, each sound range ends where the next one starts; sound ranges do not overlap.
        std::int64_t nextStart = Count(wad);
        for (std::size_t m = wad.Movables.size(); m-- > 0;) {
            const std::int16_t first = wad.Movables[m].Animation;
            if (first == kNone) continue;
            if (!faulty[m])
                for (std::int64_t a = first; a < nextStart; ++a) owner[std::size_t(a)] = std::int64_t(m);
            // This may take a damaged value, even one outside Animations, but the movable before
            // it is marked faulty and fills nothing, so that value does not serve as an end.
            nextStart = first;
        }
        return owner;
    });
}

std::uint32_t FrameOffsetWithoutAnimations(std::int64_t frameWords) {
    // A word takes two bytes, so 100 words give 200. A negative count gives 0, and a product past
    // the 32-bit range gives 4294967295 instead of wrapping.
    return std::uint32_t(std::clamp<std::int64_t>(2 * frameWords, 0, std::numeric_limits<std::uint32_t>::max()));
}
