#include "MovableAnimations.h"

#include "NumberText.h"
#include "PellomarError.h"
#include "WadOffsets.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace {

constexpr std::int16_t kNone = -1;
constexpr std::uint64_t kAnimationField = 16; // byte of Animation in a movable record

std::int64_t Count(const TWad& wad) { return std::int64_t(wad.Animations.size()); }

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
    if (!Names(wad, value)) {
        fault.Limit = Range(wad);
        fault.Reason = "Animation " + Num(value) + " is neither -1 (no animations) nor one of the " + Num(Count(wad)) +
                       " animations";
        return fault;
    }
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

std::optional<AnimationStartFault> AnimationStartFaultAt(const TWad& wad, std::int64_t m) {
    std::optional<AnimationStartFault> found;
    if (m < 0 || m >= std::int64_t(wad.Movables.size())) return found;
    WalkStarts(wad, m, [&](std::int64_t at, const std::optional<AnimationStartFault>& f) {
        if (at == m) found = f;
    });
    return found;
}

AnimationRange MovableAnimations(const TWad& wad, std::int64_t m) {
    const auto movables = std::int64_t(wad.Movables.size());
    if (m < 0 || m >= movables)
        throw PellomarError("movable " + Num(m) + " does not exist: the WAD has " + Num(movables) + " movables");
    const std::int16_t first = wad.Movables[std::size_t(m)].Animation;
    if (first == kNone) return {};
    const std::string who = "movable " + Num(m);
    if (const auto own = AnimationStartFaultAt(wad, m))
        throw PellomarError(who + ": its " + own->Reason + AtOffset(wad, m));
    std::int64_t next = m + 1;
    while (next < movables && wad.Movables[std::size_t(next)].Animation == kNone) ++next;
    if (next == movables) return {first, std::int32_t(Count(wad))};
    if (const auto ends = AnimationStartFaultAt(wad, next))
        throw PellomarError(who + ": where its animations end cannot be told: movable " + Num(next) + "'s " +
                            ends->Reason + AtOffset(wad, next));
    return {first, wad.Movables[std::size_t(next)].Animation};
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
        if (value != kNone && value <= a) owner = m;
    });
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
            nextStart = first;
        }
        return owner;
    });
}

std::uint32_t FrameOffsetWithoutAnimations(std::int64_t frameWords) {
    return std::uint32_t(std::clamp<std::int64_t>(2 * frameWords, 0, std::numeric_limits<std::uint32_t>::max()));
}
