/*
 * Puts a clip's keyframes into a movable, either over one of its animations or as a new one after
 * its last. Both paths check their limits, work out the new records on copies because an
 * overflowing number can still throw, move the copies into the WAD and last of all rebase the
 * offsets into Frames. Replacing renumbers frames, since a clip of another length pushes the
 * movable's later animations along; appending renumbers animations instead, since those after the
 * insertion place move up by one.
 */
#include "AnimationSplice.h"

#include "AnimationShift.h"
#include "SectionReferences.h"

#include "wad/MovableAnimations.h"
#include "wad/Keyframes.h"
#include "wad/NumberText.h"
#include "wad/PellomarError.h"

#include <algorithm>
#include <limits>
#include <set>

namespace {

constexpr std::int64_t kFrameNumberLimit = 0xFFFF;
constexpr std::int64_t kMaxAnimation = 0x7FFF; // a movable's Animation is signed 16-bit

// Words [Begin, End) of Frames that an animation's stored keyframes take.
struct FrameWords {
    std::int64_t Begin = 0, End = 0;
};

// FrameOffset counts bytes and Frames holds 16-bit words, hence the halving. An offset of 200 with
// 5 stored keyframes of 30 words gives [100, 250). Both ends are held within Frames, and an
// animation without a defined frame count gets an empty range at its start.
FrameWords WordsOf(const TWad& wad, std::int64_t a) {
    const TWadAnimation& animation = wad.Animations[std::size_t(a)];
    const std::int64_t begin = std::max<std::int64_t>(0, animation.FrameOffset / 2);
    const std::int64_t count = FrameCountDefined(animation) ? StoredKeyframeCount(animation) : 0;
    const std::int64_t size = std::int64_t(wad.Frames.size());
    return {std::min(begin, size), std::min(begin + count * animation.FrameSize, size)};
}

AnimationRange RangeOf(const TWad& wad, std::int64_t m) {
    if (m < 0 || m >= std::int64_t(wad.Movables.size()))
        throw PellomarError("movable " + Num(m) + " does not exist: the WAD has " + Num(std::int64_t(wad.Movables.size())) +
                            " movables");
    return MovableAnimations(wad, m);
}

// Narrows a computed frame or animation number to its 16-bit field, throwing instead of letting it
// wrap; `what` names the field in the message.
std::uint16_t Frame16(std::int64_t value, const std::string& what) {
    if (value < 0 || value > kFrameNumberLimit)
        throw PellomarError(what + " would be " + Num(value) + ", past what its 16-bit field holds");
    return std::uint16_t(value);
}

// Words of Commands holding the frame operand of an animation's commands 5 and 6.
std::vector<std::size_t> FrameOperands(const TWad& wad, const TWadAnimation& animation) {
    std::vector<std::size_t> out;
    std::size_t at = animation.AnimCom;
    for (std::uint32_t c = 0; c < animation.NumAnimCom && at < wad.Commands.size(); ++c) {
        const std::uint16_t opcode = wad.Commands[at];
        const std::uint32_t length = AnimCommandLength(opcode);
        // Without a usable length the start of the next command is unknown, so the walk ends here
        // and keeps the operands found so far.
        if (length == 0 || at + length > wad.Commands.size()) break;
        if (opcode == 5 || opcode == 6) out.push_back(at + 1);
        at += length;
    }
    return out;
}

// The dispatches of an animation's state changes.
std::vector<std::size_t> DispatchesOf(const TWad& wad, const TWadAnimation& animation) {
    std::vector<std::size_t> out;
    for (std::uint32_t s = 0; s < animation.NumStateChanges; ++s) {
        const std::size_t k = std::size_t(animation.StateChange) + s;
        // The indexes only rise from here, so the remaining state changes would lie past the end
        // too.
        if (k >= wad.StateChanges.size()) break;
        const TWadStateChange& change = wad.StateChanges[k];
        for (std::uint32_t d = 0; d < change.NumAnimDispatch; ++d) {
            // Two state changes may share a dispatch, in which case its index is listed twice; a
            // caller that edits dispatches has to skip the repeats.
            const std::size_t at = std::size_t(change.AnimDispatch) + d;
            if (at < wad.Dispatches.size()) out.push_back(at);
        }
    }
    return out;
}

// FrameOffsets at or past word `from` shift by `words`: the animations', but
// `except`, and the movables'.
void ShiftFrameOffsets(TWad& wad, std::int64_t from, std::int64_t words, std::int64_t except) {
    // An offset equal to `from` moves as well, because the words that stood there now come after
    // the inserted ones.
    if (words == 0) return;
    RebaseFrameOffsets(wad, [&](std::int64_t word) { return word < from ? word : word + words; }, except);
}

void RequireOffsetsFit(const TWad& wad, std::int64_t words) {
    // FrameOffset is a signed 32-bit byte offset, so the word total is doubled before the
    // comparison: 1,073,741,823 words still pass, one more does not.
    const std::int64_t total = std::int64_t(wad.Frames.size()) + words;
    if (2 * total > std::numeric_limits<std::int32_t>::max())
        throw PellomarError("the keyframes would take " + Num(total) + " words, more than FrameOffset can reach");
}

} // namespace

// Finds the other animations that a change to these words would affect. An animation that has no
// words of its own reads none of its neighbours' and owns nothing to share, so for an empty range
// the answer is an empty list.
std::vector<std::int64_t> AnimationsReadingKeyframesOf(const TWad& wad, std::int64_t a) {
    const FrameWords own = WordsOf(wad, a);
    std::vector<std::int64_t> out;
    if (own.End <= own.Begin) return out;
    for (std::size_t b = 0; b < wad.Animations.size(); ++b) {
        if (std::int64_t(b) == a) continue;
        const FrameWords other = WordsOf(wad, std::int64_t(b));
        // Two tests are needed. With own words [100, 250), an animation with an empty range at 100
        // is caught only by its start, and one with [50, 120) only by the overlap.
        const bool startsInside = other.Begin >= own.Begin && other.Begin < own.End;
        const bool overlaps = other.End > other.Begin && other.Begin < own.End && own.Begin < other.End;
        if (startsInside || overlaps) out.push_back(std::int64_t(b));
    }
    return out;
}

// The longest span a clip may have before a frame number of the movable passes 65535; a negative
// `a` asks for a new animation. With a last frame of 99 the new one would start at 100, leaving
// 65435. If the last frame is already 65535 the result is -1, which refuses even a span of 0.
std::int64_t FrameRoom(const TWad& wad, std::int64_t m, std::int64_t a) {
    const AnimationRange range = RangeOf(wad, m);
    std::int64_t lastEnd = 0;
    for (std::int64_t i = range.First; i < range.End; ++i) lastEnd = std::max<std::int64_t>(lastEnd, wad.Animations[std::size_t(i)].FrameEnd);
    if (a < 0) {
        // A new animation follows on from the movable's last frame.
        return kFrameNumberLimit - (range.Count() == 0 ? 0 : lastEnd + 1);
    }
    const TWadAnimation& animation = wad.Animations[std::size_t(a)];
    // The ends after this animation move with its own, so their lead over it has to fit as well.
    // With FrameStart 100, FrameEnd 149 and a last end of 299, the lead is 150 and the room 65535
    // - 100 - 150 = 65285.
    const std::int64_t later = std::max<std::int64_t>(0, lastEnd - animation.FrameEnd);
    return std::max<std::int64_t>(0, kFrameNumberLimit - animation.FrameStart - later);
}

// Throws unless `a` belongs to movable `m` and no other animation reads its keyframes. The range
// test comes first because the search for readers indexes Animations with `a`.
void RequireReplaceable(const TWad& wad, std::int64_t m, std::int64_t a) {
    const AnimationRange range = RangeOf(wad, m);
    if (!range.Contains(a))
        throw PellomarError("animation " + Num(a) + " is not one of movable " + Num(m) + "'s, which are " +
                            (range.Count() == 0 ? std::string("none") : Num(range.First) + " to " + Num(range.End - 1)));
    if (const std::vector<std::int64_t> readers = AnimationsReadingKeyframesOf(wad, a); !readers.empty()) {
        std::string names;
        for (const std::int64_t r : readers) names += (names.empty() ? "" : ", ") + Num(r);
        throw PellomarError("animation " + Num(a) + "'s keyframes are read by animation" + (readers.size() > 1 ? "s " : " ") +
                            names + " as well, so replacing them would change those too; import the clip as a new animation instead");
    }
}

void ReplaceAnimationKeyframes(TWad& wad, std::int64_t m, std::int64_t a, const SplicedKeyframes& keyframes,
                               std::vector<std::string>& warnings) {
    // Repeated here so that the replacement holds to the rule even when the caller has not asked
    // beforehand.
    RequireReplaceable(wad, m, a);
    const AnimationRange range = RangeOf(wad, m);
    const TWadAnimation old = wad.Animations[std::size_t(a)];
    const FrameWords words = WordsOf(wad, a);
    // The offsets are shifted by this product while the words inserted are keyframes.Words, so
    // that array must hold exactly Count * FrameSize words.
    const std::int64_t newWords = keyframes.Count * keyframes.FrameSize;
    // Negative when the new keyframes take less space: 120 words in place of 150 give -30, and
    // what is stored behind them moves forward.
    const std::int64_t wordShift = newWords - (words.End - words.Begin);
    const std::int64_t newEnd = std::int64_t(old.FrameStart) + keyframes.Span;
    const std::int64_t frameShift = newEnd - old.FrameEnd;
    if (keyframes.Span > FrameRoom(wad, m, a))
        throw PellomarError("the clip is " + Num(keyframes.Span) + " frames long; movable " + Num(m) +
                            "'s frame numbers leave room for " + Num(FrameRoom(wad, m, a)));
    if (keyframes.FrameSize > 255) throw PellomarError("a keyframe of " + Num(keyframes.FrameSize) + " words is past FrameSize's 255");
    RequireOffsetsFit(wad, wordShift);

    // Every change is worked out on copies of the arrays it touches, then put in place.
    std::vector<TWadAnimation> animations = wad.Animations;
    // Frame16 may throw partway through the renumbering; as only the copies have been edited by
    // then, the WAD keeps its old records. Warnings already added stay in the list.
    std::vector<TWadDispatch> dispatches = wad.Dispatches;
    std::vector<std::uint16_t> commands = wad.Commands;
    const auto later = [&](std::int64_t i) { return i > a && i < range.End; };
    const auto clampNote = [&](const std::string& what, std::int64_t value) {
        warnings.push_back(what + " was frame " + Num(value) + ", past animation " + Num(a) + "'s new end " + Num(newEnd) +
                           "; it is now " + Num(newEnd));
    };
    // Shifts or clamps a frame number that points into animation `target`.
    const auto moved = [&](std::uint16_t frame, std::int64_t target, const std::string& what) -> std::uint16_t {
        // Suppose the animation ran from 100 to 149 and now ends at 129, a shift of -20. Frame 160
        // in a later animation becomes 140, frame 140 in this one is clamped to 129 with a
        // warning, and frame 110 stays.
        if (later(target)) return Frame16(frame + frameShift, what);
        if (target == a && frame > newEnd) {
            clampNote(what, frame);
            return std::uint16_t(newEnd);
        }
        return frame;
    };
    if (frameShift != 0 || newEnd < old.FrameEnd) {
        // The loops over NextFrame cover the whole WAD, not just this movable, since what decides
        // is the animation a link points to, not the one that holds it.
        for (std::size_t i = 0; i < animations.size(); ++i)
            animations[i].NextFrame = moved(animations[i].NextFrame, animations[i].NextAnimation,
                                            "animation " + Num(std::int64_t(i)) + "'s NextFrame");
        for (std::size_t d = 0; d < dispatches.size(); ++d)
            dispatches[d].NextFrame = moved(dispatches[d].NextFrame, dispatches[d].NextAnimation,
                                            "dispatch " + Num(std::int64_t(d)) + "'s NextFrame");
        // Windows and commands of A and of the later animations, each record once.
        std::set<std::size_t> doneDispatches, doneCommands;
        // Starting at `a` matters for a record shared with a later animation: the first visit
        // settles it, so it is clamped as one of A's and not shifted afterwards.
        for (std::int64_t i = a; i < range.End; ++i) {
            TWadAnimation& animation = animations[std::size_t(i)];
            if (i > a) {
                animation.FrameStart = Frame16(animation.FrameStart + frameShift, "animation " + Num(i) + "'s FrameStart");
                animation.FrameEnd = Frame16(animation.FrameEnd + frameShift, "animation " + Num(i) + "'s FrameEnd");
            }
            // The lookups read the unchanged WAD and the edits go to the copies; the arrays keep
            // their sizes, so an index means the same record in both.
            for (const std::size_t d : DispatchesOf(wad, wad.Animations[std::size_t(i)])) {
                if (!doneDispatches.insert(d).second) continue;
                const std::string who = "dispatch " + Num(std::int64_t(d));
                // Low and High are frames of the animation that owns the state change, so they
                // follow its shift, whereas NextFrame above followed its target's.
                for (std::uint16_t TWadDispatch::*field : {&TWadDispatch::Low, &TWadDispatch::High}) {
                    std::uint16_t& frame = dispatches[d].*field;
                    const std::string what = who + "'s " + (field == &TWadDispatch::Low ? "Low" : "High");
                    if (i > a) frame = Frame16(frame + frameShift, what);
                    else if (frame > newEnd) {
                        clampNote(what, frame);
                        frame = std::uint16_t(newEnd);
                    }
                }
            }
            for (const std::size_t w : FrameOperands(wad, wad.Animations[std::size_t(i)])) {
                if (!doneCommands.insert(w).second) continue;
                const std::string what = "the frame of command word " + Num(std::int64_t(w - 1)) + " (animation " + Num(i) + ")";
                // The operand is an absolute frame number, so it moves with its animation; left
                // alone, the command would name a frame outside the shifted range.
                if (i > a) commands[w] = Frame16(commands[w] + frameShift, what);
                else if (commands[w] > newEnd) {
                    clampNote(what, commands[w]);
                    commands[w] = std::uint16_t(newEnd);
                }
            }
        }
    }
    TWadAnimation& target = animations[std::size_t(a)];
    target.FrameRate = std::uint8_t(keyframes.FrameRate);
    target.FrameSize = std::uint8_t(keyframes.FrameSize);
    target.FrameEnd = std::uint16_t(newEnd);
    // The new keyframes start where the old ones did. When the animation had no words, that place
    // equals words.End, which is why the final offset shift has to leave this animation out.
    target.FrameOffset = std::int32_t(2 * words.Begin);

    std::vector<std::uint16_t> frames;
    frames.reserve(std::size_t(std::int64_t(wad.Frames.size()) + wordShift));
    frames.insert(frames.end(), wad.Frames.begin(), wad.Frames.begin() + std::ptrdiff_t(words.Begin));
    frames.insert(frames.end(), keyframes.Words.begin(), keyframes.Words.end());
    // The tail is copied from the old end, not from the new length, so the words of whatever
    // follows are kept whole.
    frames.insert(frames.end(), wad.Frames.begin() + std::ptrdiff_t(words.End), wad.Frames.end());

    wad.Animations = std::move(animations);
    wad.Dispatches = std::move(dispatches);
    wad.Commands = std::move(commands);
    wad.Frames = std::move(frames);
    wad.FrameWordCount = std::int32_t(wad.Frames.size());
    // The animation's own offset stays; everything stored after its old keyframes moves.
    ShiftFrameOffsets(wad, words.End, wordShift, a);
}

std::int64_t AppendAnimation(TWad& wad, std::int64_t m, std::uint16_t state, const SplicedKeyframes& keyframes) {
    const AnimationRange range = RangeOf(wad, m);
    // The new record is modelled on the movable's last animation, which the code below reads at
    // range.End - 1.
    if (range.Count() == 0)
        throw PellomarError("movable " + Num(m) + " has no animations to add one after");
    if (keyframes.Span > FrameRoom(wad, m, -1))
        throw PellomarError("the clip is " + Num(keyframes.Span) + " frames long; movable " + Num(m) +
                            "'s frame numbers leave room for " + Num(FrameRoom(wad, m, -1)));
    if (keyframes.FrameSize > 255) throw PellomarError("a keyframe of " + Num(keyframes.FrameSize) + " words is past FrameSize's 255");
    const std::int64_t place = range.End;
    if (std::int64_t(wad.Animations.size()) + 1 > 0xFFFF)
        throw PellomarError("the WAD would hold " + Num(std::int64_t(wad.Animations.size()) + 1) +
                            " animations, more than NextAnimation can name");
    const std::int64_t newWords = keyframes.Count * keyframes.FrameSize;
    RequireOffsetsFit(wad, newWords);

    // The keyframes go after the movable's own.
    std::int64_t at = 0;
    // The largest end is taken over the whole range, because animations need not store their
    // keyframes in index order.
    for (std::int64_t i = range.First; i < range.End; ++i) at = std::max(at, WordsOf(wad, i).End);
    const TWadAnimation& last = wad.Animations[std::size_t(range.End - 1)];
    // An animation owns no keyframes when it has none of its own words or reads the next one's.
    const FrameWords lastWords = WordsOf(wad, range.End - 1);
    const bool lastOwns = lastWords.End > lastWords.Begin &&
                          (range.End == std::int64_t(wad.Animations.size()) ||
                           wad.Animations[std::size_t(range.End)].FrameOffset != last.FrameOffset);
    TWadAnimation added{};
    added.FrameOffset = std::int32_t(2 * at);
    added.FrameRate = std::uint8_t(keyframes.FrameRate);
    added.FrameSize = std::uint8_t(keyframes.FrameSize);
    added.StateId = state;
    // If the last animation owns keyframes and runs from 200 to 249, the new one starts at 250. If
    // it owns none, its frame range is not counted as used and the new one starts at its first
    // frame, 200.
    added.FrameStart = Frame16(lastOwns ? last.FrameEnd + 1 : last.FrameStart, "the new animation's FrameStart");
    added.FrameEnd = Frame16(added.FrameStart + keyframes.Span, "the new animation's FrameEnd");
    // Together with NextAnimation, set to its own index further down, this makes the new animation
    // loop back to its first frame.
    added.NextFrame = added.FrameStart;
    // No state changes or commands: where the last animation's end, so the sections stay in order.
    added.StateChange = std::uint16_t(std::min<std::int64_t>(std::int64_t(last.StateChange) + last.NumStateChanges, 0xFFFF));
    added.AnimCom = last.AnimCom;

    // The removed range stays empty, so Map does a plain insertion: with a place of 14, index 13
    // stays and 14 becomes 15. Indexes at or past the old count are left as they are.
    AnimationShift shift;
    shift.OldCount = std::int64_t(wad.Animations.size());
    shift.Place = place;
    shift.Inserted = 1;
    std::vector<TWadAnimation> animations = wad.Animations;
    for (TWadAnimation& animation : animations)
        animation.NextAnimation = Frame16(shift.Map(animation.NextAnimation), "a NextAnimation");
    std::vector<TWadDispatch> dispatches = wad.Dispatches;
    for (TWadDispatch& dispatch : dispatches) dispatch.NextAnimation = Frame16(shift.Map(dispatch.NextAnimation), "a NextAnimation");
    std::vector<TWadMovable> movables = wad.Movables;
    for (std::size_t i = 0; i < movables.size(); ++i) {
        // A negative Animation is no index to move. Movable `m` keeps its start, because the new
        // animation goes behind its existing ones.
        if (movables[i].Animation < 0 || std::int64_t(i) == m) continue;
        // An index equal to the place is ambiguous, and the order of the movables decides: with a
        // place of 14, a movable after `m` starting there moves to 15 to keep its own first
        // animation, while one before `m` stays at 14.
        const std::int64_t moved = shift.Map(movables[i].Animation, std::int64_t(i) > m);
        if (moved > kMaxAnimation)
            throw PellomarError("movable " + Num(std::int64_t(i)) + " would start at animation " + Num(moved) +
                                ", past Animation's limit of 32767");
        movables[i].Animation = std::int16_t(moved);
    }
    // Set only after the existing links have been mapped, and the record is inserted after that
    // too, so this link to itself is not shifted.
    added.NextAnimation = std::uint16_t(place);
    animations.insert(animations.begin() + std::ptrdiff_t(place), added);

    std::vector<std::uint16_t> frames;
    frames.reserve(std::size_t(std::int64_t(wad.Frames.size()) + newWords));
    // Nothing is overwritten here: the words before `at` keep their place and those from `at` on
    // end up behind the new keyframes.
    frames.insert(frames.end(), wad.Frames.begin(), wad.Frames.begin() + std::ptrdiff_t(at));
    frames.insert(frames.end(), keyframes.Words.begin(), keyframes.Words.end());
    frames.insert(frames.end(), wad.Frames.begin() + std::ptrdiff_t(at), wad.Frames.end());

    wad.Animations = std::move(animations);
    wad.AnimationCount = std::int32_t(wad.Animations.size());
    wad.Dispatches = std::move(dispatches);
    wad.Movables = std::move(movables);
    wad.Frames = std::move(frames);
    wad.FrameWordCount = std::int32_t(wad.Frames.size());
    // Runs once the new arrays are in place, so that `place` names the added animation. With `at`
    // 250 and 120 new words, an older animation starting at word 250 now starts at 370, while the
    // added one must stay at 250.
    ShiftFrameOffsets(wad, at, newWords, place);
    return place;
}
