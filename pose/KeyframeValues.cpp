#include "KeyframeValues.h"

#include "wad/Keyframes.h"
#include "wad/PellomarError.h"
#include "wad/RecordView.h"
#include "wad/Wad.h"

#include <cassert>
#include <cmath>
#include <string>

namespace {

std::string N(std::int64_t v) { return std::to_string(v); }

// An angle between from and to, by the shorter way round; a result in [0, 1).
double TurnBetween(double from, double to, double t) {
    double delta = to - from;
    delta -= std::round(delta); // now in [-0.5, 0.5]
    const double turn = from + t * delta;
    return turn - std::floor(turn);
}

} // namespace

MeshAngles EntryAngles(std::uint16_t first, std::uint16_t second) {
    if (RotationEntryLength(first) == 1) {
        const double angle = (first & 0x0FFF) / 4096.0;
        switch (first >> 14) {
        case 1: return {angle, 0, 0};
        case 2: return {0, angle, 0};
        default: return {0, 0, angle};
        }
    }
    const std::uint32_t v = (std::uint32_t{first} << 16) | second;
    return {((v >> 20) & 0x3FF) / 1024.0, ((v >> 10) & 0x3FF) / 1024.0, (v & 0x3FF) / 1024.0};
}

std::int32_t KeyframeCount(const RecordView& wad, std::int64_t a) {
    if (a < 0 || a >= std::int64_t(wad.Animations.size()))
        throw PellomarError("animation " + N(a) + " does not exist: the WAD has " + N(std::int64_t(wad.Animations.size())) +
                            " animations");
    const TWadAnimation& animation = wad.Animations[std::size_t(a)];
    if (!FrameCountDefined(animation))
        throw PellomarError("animation " + N(a) + " has no keyframe count: FrameRate is 0 while FrameStart " +
                            N(animation.FrameStart) + " differs from FrameEnd " + N(animation.FrameEnd));
    return StoredKeyframeCount(animation);
}

namespace {

KeyframeValues KeyframeAt(const RecordView& wad, std::int64_t a, std::int64_t k, std::int64_t meshes) {
    const std::int32_t count = KeyframeCount(wad, a);
    const std::string which = "animation " + N(a) + " keyframe " + N(k);
    if (k < 0 || k >= count)
        throw PellomarError(which + " does not exist: the animation has " + N(count) + " keyframes");
    const TWadAnimation& animation = wad.Animations[std::size_t(a)];
    const std::vector<std::uint16_t>& frames = wad.Wad.Frames;
    const std::int64_t n = std::int64_t(frames.size());
    const std::string outside = which + " lies outside the frame data (Frames holds " + N(n) + " words): ";
    if (animation.FrameOffset < 0)
        throw PellomarError(outside + "FrameOffset " + N(animation.FrameOffset) + " is below 0");
    const std::int64_t b = KeyframeStartWord(animation, k);
    if (b + kFirstRotationWord > n)
        throw PellomarError(outside + "its box and offset, words " + N(b) + " to " + N(b + 8) + ", run past the end");

    KeyframeValues values;
    const auto word = [&](std::int64_t i) { return frames[std::size_t(i)]; };
    for (std::size_t j = 0; j < 6; ++j) values.Box[j] = static_cast<std::int16_t>(word(b + std::int64_t(j)));
    values.Offset = {double(static_cast<std::int16_t>(word(b + 6))), double(static_cast<std::int16_t>(word(b + 7))),
                     double(static_cast<std::int16_t>(word(b + 8)))};
    // Every entry costs at least one word, so a mesh count past what Frames
    // holds is refused before anything is allocated.
    if (b + kFirstRotationWord + meshes > n)
        throw PellomarError(outside + "its rotation entries from word " + N(b + kFirstRotationWord) +
                            ", at least one word for each of " + N(meshes) + " meshes, run past the end");
    values.Rotations.reserve(std::size_t(meshes));
    std::int64_t q = b + kFirstRotationWord;
    for (std::int64_t mesh = 0; mesh < meshes; ++mesh) {
        if (q >= n || q + RotationEntryLength(word(q)) > n)
            throw PellomarError(outside + "the rotation entry of mesh " + N(mesh) + " at word " + N(q) +
                                " runs past the end");
        const std::uint16_t first = word(q);
        const std::int64_t length = RotationEntryLength(first);
        values.Rotations.push_back(EntryAngles(first, length == 2 ? word(q + 1) : std::uint16_t{0}));
        q += length;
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
    for (std::size_t j = 0; j < 6; ++j)
        out.Box[j] = static_cast<std::int16_t>(std::lround(from.Box[j] + t * (to.Box[j] - from.Box[j])));
    out.Offset = from.Offset + t * (to.Offset - from.Offset);
    out.Rotations.resize(from.Rotations.size());
    for (std::size_t i = 0; i < from.Rotations.size(); ++i) {
        const MeshAngles& p = from.Rotations[i];
        const MeshAngles& q = to.Rotations[i];
        out.Rotations[i] = {TurnBetween(p.X, q.X, t), TurnBetween(p.Y, q.Y, t), TurnBetween(p.Z, q.Z, t)};
    }
    return out;
}

} // namespace

KeyframeValues Interpolate(const KeyframeValues& from, const KeyframeValues& to, double t) {
    return TranslateOutOfMemory([&] { return Blend(from, to, t); });
}
