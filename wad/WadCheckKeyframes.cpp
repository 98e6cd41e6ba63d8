// Keyframe counts, where each animation's keyframes lie in Frames, and the
// rotation walk a reader makes through every keyframe that is stored.
#include "Keyframes.h"
#include "WadCheckContext.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace wadcheck {
namespace {

bool SingleWordEntry(std::uint16_t word) { return (word & 0xC000) != 0; }

// Answers in constant time whether a walk of rotation entries from word x
// lands on word y or steps over it (the two-word entry starting at y - 1).
// While the words are two-word starts a walk alternates between the two
// interleaved chains of positions; a one-word entry joins them, since from
// it every walk goes on at the next word. So only the last one-word word
// before y, and the distance to it, decide.
class RotationWalk {
public:
    explicit RotationWalk(const std::vector<std::uint16_t>& frames) : lastSingle_(frames.size()) {
        std::int64_t last = -1;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (SingleWordEntry(frames[i])) last = std::int64_t(i);
            lastSingle_[i] = static_cast<std::int32_t>(last);
        }
    }
    // x < y <= the number of words.
    bool LandsOn(std::int64_t x, std::int64_t y) const {
        const std::int64_t z = lastSingle_[std::size_t(y - 1)];
        const std::int64_t from = z >= x ? z + 1 : x; // the walk is at `from` for sure
        return ((y - from) & 1) == 0;
    }

private:
    std::vector<std::int32_t> lastSingle_;
};

enum class WalkEnd { Whole, Straddles, LeavesFrames };

struct WalkResult {
    WalkEnd End;
    std::int64_t LastEntry; // word where the last rotation entry starts, when it does not end at FrameSize
};

// The outline's walk: box and offset in words 0 to 8, then rotation entries
// from word 9 until the position reaches FrameSize, at least one entry.
// `b` is the keyframe's first word; its FrameSize words lie inside Frames.
WalkResult WalkKeyframe(const RotationWalk& walk, const std::vector<std::uint16_t>& frames, std::int64_t b,
                        std::int64_t frameSize) {
    const std::int64_t n = std::int64_t(frames.size());
    const std::int64_t x = b + 9;
    if (frameSize <= 10) { // the walk takes exactly one entry at word 9
        if (x >= n) return {WalkEnd::LeavesFrames, x};
        const std::int64_t end = x + (SingleWordEntry(frames[std::size_t(x)]) ? 1 : 2);
        if (end > n) return {WalkEnd::LeavesFrames, x};
        return {end <= b + frameSize ? WalkEnd::Whole : WalkEnd::Straddles, x};
    }
    const std::int64_t y = b + frameSize;
    if (walk.LandsOn(x, y)) return {WalkEnd::Whole, y};
    // The last entry is a two-word entry from y - 1 whose second word is y.
    return {y >= n ? WalkEnd::LeavesFrames : WalkEnd::Straddles, y - 1};
}

void CheckFrameRange(WadCheckContext& c, std::size_t a, const TWadAnimation& anim) {
    if (!FrameCountDefined(anim))
        c.Add(WadSeverity::Error, "Animation", std::int64_t(a), "FrameRate", 0, ">= 1",
              c.AnimationField(a, offsetof(TWadAnimation, FrameRate)),
              "FrameRate 0 is below 1 while FrameStart " + Num(anim.FrameStart) + " differs from FrameEnd " + Num(anim.FrameEnd) +
                  ": the keyframe count is undefined; the outline stops there and a rebuild refuses the WAD");
    if (anim.FrameEnd == 65535)
        c.Add(WadSeverity::Warning, "Animation", std::int64_t(a), "FrameEnd", anim.FrameEnd, "!= 65535",
              c.AnimationField(a, offsetof(TWadAnimation, FrameEnd)),
              "FrameEnd 65535 is damaged; the outline sets it to 0 when it lists the keyframes");
    else if (anim.FrameStart > anim.FrameEnd)
        c.Add(WadSeverity::Warning, "Animation", std::int64_t(a), "FrameEnd", anim.FrameEnd,
              ">= FrameStart " + Num(anim.FrameStart), c.AnimationField(a, offsetof(TWadAnimation, FrameEnd)),
              "FrameEnd " + Num(anim.FrameEnd) + " is below FrameStart " + Num(anim.FrameStart) +
                  "; the outline sets it to " + Num(anim.FrameStart));
    if (anim.FrameOffset < 0)
        c.Add(WadSeverity::Error, "Animation", std::int64_t(a), "FrameOffset", anim.FrameOffset, ">= 0",
              c.AnimationField(a, offsetof(TWadAnimation, FrameOffset)),
              "FrameOffset " + Num(anim.FrameOffset) + " is below 0; a rebuild refuses it");
}

void CheckFrameSize(WadCheckContext& c, std::size_t a, const TWadAnimation& anim, std::int64_t count) {
    const std::uint64_t offset = c.AnimationField(a, offsetof(TWadAnimation, FrameSize));
    if (anim.FrameSize == 0)
        c.Add(WadSeverity::Note, "Animation", std::int64_t(a), "FrameSize", 0, ">= 9", offset,
              "FrameSize 0: its " + Num(count) + " keyframes take no words of Frames, so a rebuild copies none; "
              "the outline shows the words at FrameOffset for each");
    else if (anim.FrameSize < 9)
        c.Add(WadSeverity::Error, "Animation", std::int64_t(a), "FrameSize", anim.FrameSize, ">= 9", offset,
              "FrameSize " + Num(anim.FrameSize) + " is below 9: a keyframe cannot hold its bounding box and offset, "
              "so every reader takes them from the words that follow it");
}

// Reports the extent of the keyframes and returns how many of them lie wholly inside Frames.
std::int64_t CheckExtent(WadCheckContext& c, std::size_t a, const TWadAnimation& anim, std::int64_t count) {
    const std::int64_t n = c.Wad.FrameWordCount;
    const std::int64_t start = anim.FrameOffset / 2, size = anim.FrameSize, words = count * size;
    const std::uint64_t offset = c.AnimationField(a, offsetof(TWadAnimation, FrameOffset));
    const std::string what = "FrameOffset " + Num(anim.FrameOffset) + ": its " + Num(count) + " keyframes of " + Num(size) + " words from word " + Num(start);
    if (size > 0 && start >= n) {
        c.Add(WadSeverity::Error, "Animation", std::int64_t(a), "FrameOffset", anim.FrameOffset, "< " + Num(2 * n),
              offset,
              what + " start past the end of Frames (FrameWordCount " + Num(n) +
                  "): none is stored, and a reader of its first keyframe leaves Frames");
        return 0;
    }
    if (start + words > n)
        c.Add(WadSeverity::Note, "Animation", std::int64_t(a), "FrameOffset", anim.FrameOffset,
              "<= " + Num(2 * (n - words)), offset,
              what + " end at word " + Num(start + words) + ", " + Num(start + words - n) +
                  " words past the end of Frames (FrameWordCount " + Num(n) + "); a rebuild fills them with 0");
    if (size == 0) return count; // the walk itself tells whether a reader leaves Frames
    return std::min(count, (n - start) / size);
}

// Walks the rotations of every stored keyframe; one finding per animation and kind.
void CheckRotations(WadCheckContext& c, const RotationWalk& walk, std::size_t a, const TWadAnimation& anim,
                    std::int64_t stored) {
    const std::int64_t start = anim.FrameOffset / 2, size = anim.FrameSize;
    struct Tally { std::int64_t Count = 0, FirstKeyframe = 0, Word = 0; };
    Tally leaves, straddles;
    // With FrameSize 0 every keyframe is the same words: one walk stands for all.
    const std::int64_t walks = size == 0 ? std::min<std::int64_t>(stored, 1) : stored;
    for (std::int64_t f = 0; f < walks; ++f) {
        const WalkResult r = WalkKeyframe(walk, c.Wad.Frames, start + f * size, size);
        Tally* t = r.End == WalkEnd::LeavesFrames ? &leaves : r.End == WalkEnd::Straddles ? &straddles : nullptr;
        if (!t) continue;
        if (t->Count++ == 0) { t->FirstKeyframe = f; t->Word = r.LastEntry; }
    }
    if (size == 0) { leaves.Count *= stored; straddles.Count *= stored; }

    auto report = [&](WadSeverity severity, const Tally& t, const std::string& text) {
        const std::int64_t word = t.Word;
        const std::int64_t value = word < c.Wad.FrameWordCount ? c.Wad.Frames[std::size_t(word)] : 0;
        const std::string more = t.Count > 1 ? " (and " + Num(t.Count - 1) + " more of its keyframes)" : "";
        c.Add(severity, "Animation", std::int64_t(a), "Frames[" + Num(word) + "]", value,
              "entries end at FrameSize " + Num(size),
              c.Offsets.Element(WadSection::Frames, std::uint64_t(std::min<std::int64_t>(word, c.Wad.FrameWordCount))),
              "Frames[" + Num(word) + "] " + Num(value) + " starts the last rotation entry of keyframe " +
                  Num(t.FirstKeyframe) + more + ": " + text);
    };
    if (leaves.Count)
        report(WadSeverity::Error, leaves,
               "a reader walking the entries up to FrameSize " + Num(size) +
                   " reads past the end of Frames (FrameWordCount " + Num(c.Wad.FrameWordCount) + ")");
    // With FrameSize 9 there is no room for an entry at all; the FrameSize finding says enough.
    if (straddles.Count && size >= 10)
        report(WadSeverity::Note, straddles,
               "a two-word entry that ends one word past FrameSize " + Num(size) +
                   ", in the next keyframe: a padding word after the last rotation, or a FrameSize that does not "
                   "cover whole entries");
}

} // namespace

void CheckKeyframes(WadCheckContext& c) {
    const RotationWalk walk(c.Wad.Frames);
    std::int64_t repackedWords = 0;
    bool reportedTotal = false;
    for (std::size_t a = 0; a < c.Wad.Animations.size(); ++a) {
        const TWadAnimation& anim = c.Wad.Animations[a];
        CheckFrameRange(c, a, anim);
        const std::int64_t count = FrameCountDefined(anim) ? StoredFrameCount(anim) : 0;

        // A rebuild stores 2 x the re-packed word index in the signed 32-bit FrameOffset.
        repackedWords += count * anim.FrameSize;
        if (!reportedTotal && 2 * repackedWords > kMaxInt32) {
            reportedTotal = true;
            c.Add(WadSeverity::Error, "Animation", std::int64_t(a), "FrameOffset", 2 * repackedWords,
                  "<= " + Num(kMaxInt32), c.AnimationField(a, offsetof(TWadAnimation, FrameOffset)),
                  "FrameOffset " + Num(2 * repackedWords) + " after re-packing is above " + Num(kMaxInt32) +
                      ": the keyframes up to this animation would end past what a FrameOffset addresses, so a "
                      "rebuild refuses the WAD");
        }

        if (anim.FrameOffset < 0 || count == 0) continue;
        CheckFrameSize(c, a, anim, count);
        const std::int64_t stored = CheckExtent(c, a, anim, count);
        CheckRotations(c, walk, a, anim, stored);
    }
}

} // namespace wadcheck
