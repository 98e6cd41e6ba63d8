/*
 * Turns one keyframe's words in Frames into a box, an offset and one rotation per mesh, and blends
 * two such sets of values. A read first settles that the animation and keyframe exist, then moves
 * a cursor forward through the words, so the box, offset and rotation entries must be taken in
 * that order. Each failed check throws a PellomarError saying what was out of range. The two
 * public entry points that build vectors do their work inside TranslateOutOfMemory.
 */
#include "KeyframeValues.h"

#include "wad/ByteCursor.h"
#include "wad/Keyframes.h"
#include "wad/NumberText.h"
#include "wad/PellomarError.h"
#include "wad/RecordView.h"
#include "wad/Wad.h"

#include <cassert>
#include <cmath>
#include <string>

namespace {

// An angle between from and to, by the shorter way round; a result in [0, 1).
double TurnBetween(double from, double to, double t) {
    // From 0.875 to 0.125 the difference is -0.75; taking away its rounded value -1 leaves 0.25,
    // so halfway gives 1.0, which the floor below wraps to 0. An exact half turn from 0 to 0.5
    // runs backwards, through 0.75, because std::round takes 0.5 to 1.
    double delta = to - from;
    delta -= std::round(delta); // now in [-0.5, 0.5]
    const double turn = from + t * delta;
    return turn - std::floor(turn);
}

} // namespace

MeshAngles EntryAngles(std::uint16_t first, std::uint16_t second) {
    const RotationEntry entry = TakeRotationEntry(first, second);
    const double angle = GameSingleAxisTurns(entry);
    switch (entry.Axis) {
    case RotationAxis::X: return {angle, 0, 0};
    case RotationAxis::Y: return {0, angle, 0};
    case RotationAxis::Z: return {0, 0, angle};
    case RotationAxis::All: break;
    }
    // Only an entry holding all three axes gets here; the single-axis cases have returned, and
    // their angle is not used for it.
    return {GameFieldTurns(entry.XField()), GameFieldTurns(entry.YField()), GameFieldTurns(entry.ZField())};
}

std::int32_t KeyframeCount(const RecordView& wad, std::int64_t a) {
    if (a < 0 || a >= std::int64_t(wad.Animations.size()))
        throw PellomarError("animation " + Num(a) + " does not exist: the WAD has " + Num(std::int64_t(wad.Animations.size())) +
                            " animations");
    const TWadAnimation& animation = wad.Animations[std::size_t(a)];
    if (!FrameCountDefined(animation))
        throw PellomarError("animation " + Num(a) + " has no keyframe count: FrameRate is 0 while FrameStart " +
                            Num(animation.FrameStart) + " differs from FrameEnd " + Num(animation.FrameEnd));
    return StoredKeyframeCount(animation);
}

namespace {

KeyframeValues KeyframeAt(const RecordView& wad, std::int64_t a, std::int64_t k, std::int64_t meshes) {
    assert(meshes >= 0);
    // This also rejects an animation index out of range, so it must stay ahead of the indexing of
    // Animations below.
    const std::int32_t count = KeyframeCount(wad, a);
    // The messages are worded only when a read fails: this runs once per
    // keyframe of every pose, export and preview frame.
    const auto which = [&] { return "animation " + Num(a) + " keyframe " + Num(k); };
    if (k < 0 || k >= count)
        throw PellomarError(which() + " does not exist: the animation has " + Num(count) + " keyframes");
    const TWadAnimation& animation = wad.Animations[std::size_t(a)];
    const std::int64_t n = std::int64_t(wad.Wad.Frames.size());
    const auto outside = [&] { return which() + " lies outside the frame data (Frames holds " + Num(n) + " words): "; };
    // Checked before the start word is worked out, since that is cast to unsigned for the cursor.
    if (animation.FrameOffset < 0)
        throw PellomarError(outside() + "FrameOffset " + Num(animation.FrameOffset) + " is below 0");
    const std::int64_t b = KeyframeStartWord(animation, k);
    const auto boxOverrun = [&](auto...) {
        return outside() + "its box and offset, words " + Num(b) + " to " + Num(b + 8) + ", run past the end";
    };
    WordCursor words(wad.Wad.Frames);
    words.Skip(std::uint64_t(b), boxOverrun);
    // Asks for the six box words and three offset words at once, so an overrun is reported for the
    // whole block before any of it is read.
    words.Need(kFirstRotationWord, boxOverrun);

    KeyframeValues values;
    for (std::int16_t& v : values.Box) v = words.Read<std::int16_t>(boxOverrun);
    values.Offset.X = words.Read<std::int16_t>(boxOverrun);
    values.Offset.Y = words.Read<std::int16_t>(boxOverrun);
    values.Offset.Z = words.Read<std::int16_t>(boxOverrun);
    // Every entry costs at least one word, so a mesh count past what Frames
    // holds is refused before anything is allocated.
    words.Need(std::uint64_t(meshes), [&](auto...) {
        return outside() + "its rotation entries from word " + Num(b + kFirstRotationWord) + ", at least one word for each of " +
               Num(meshes) + " meshes, run past the end";
    });
    values.Rotations.reserve(std::size_t(meshes));
    for (std::int64_t mesh = 0; mesh < meshes; ++mesh) {
        // Taken before the reads, so the message names the entry's first word even when its second
        // is the one missing.
        const std::uint64_t q = words.Pos();
        const auto entryOverrun = [&](auto...) {
            return outside() + "the rotation entry of mesh " + Num(mesh) + " at word " + Num(std::int64_t(q)) +
                   " runs past the end";
        };
        const std::uint16_t first = words.Read(entryOverrun);
        // Entries vary in length: taking a second word from a one-word entry would swallow the
        // start of the next mesh's entry.
        const std::uint16_t second = RotationEntryLength(first) == 2 ? words.Read(entryOverrun) : std::uint16_t{0};
        values.Rotations.push_back(EntryAngles(first, second));
    }
    return values;
}

} // namespace

KeyframeValues ReadKeyframe(const RecordView& wad, std::int64_t a, std::int64_t k, std::int64_t meshes) {
    return TranslateOutOfMemory([&] { return KeyframeAt(wad, a, k, meshes); });
}

namespace {

KeyframeValues Blend(const KeyframeValues& from, const KeyframeValues& to, double t) {
    assert(from.Rotations.size() == to.Rotations.size());
    KeyframeValues out;
    // Rounds to the nearest integer, halves away from zero: 10 to 15 at 0.5 gives 12.5, stored as
    // 13. With t from 0 to 1 the result lies between the two ends and so fits 16 bits.
    for (std::size_t j = 0; j < 6; ++j)
        out.Box[j] = static_cast<std::int16_t>(std::lround(from.Box[j] + t * (to.Box[j] - from.Box[j])));
    out.Offset = from.Offset + t * (to.Offset - from.Offset);
    out.Rotations.resize(from.Rotations.size());
    for (std::size_t i = 0; i < from.Rotations.size(); ++i) {
        const MeshAngles& p = from.Rotations[i];
        const MeshAngles& q = to.Rotations[i];
        // Each axis takes its own shorter way, independently of the other two.
        out.Rotations[i] = {TurnBetween(p.X, q.X, t), TurnBetween(p.Y, q.Y, t), TurnBetween(p.Z, q.Z, t)};
    }
    return out;
}

} // namespace

KeyframeValues Interpolate(const KeyframeValues& from, const KeyframeValues& to, double t) {
    return TranslateOutOfMemory([&] { return Blend(from, to, t); });
}
