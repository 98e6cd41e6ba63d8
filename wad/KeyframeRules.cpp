// Where each animation's keyframes lie in Frames, and how the rotation walk
// of every stored keyframe ends. Nothing here stops a command: the outline
// shows a keyframe it cannot read as outside the frame data, and the rebuild
// copies FrameSize words per keyframe, zero-filling what Frames lacks.
#include "Keyframes.h"
#include "MovableAnimations.h"
#include "WadRules.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <span>
#include <vector>

namespace wadrules {
namespace {

// Answers in constant time whether a walk of rotation entries from word x
// lands on word y or steps over it (the two-word entry starting at y - 1).
// While the words are two-word starts a walk alternates between the two
// interleaved chains of positions; a one-word entry joins them, since from
// it every walk goes on at the next word. So only the last one-word word
// before y, and the distance to it, decide.
class RotationWalk {
public:
    explicit RotationWalk(std::span<const std::uint16_t> frames) : lastSingle_(frames.size()) {
        std::int64_t last = -1;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (RotationEntryLength(frames[i]) == 1) last = std::int64_t(i);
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

// The keyframes of one animation that lie wholly inside Frames, to be walked.
struct Keyframes {
    std::size_t Animation;
    std::int64_t Start, Size, Count;
};

// Keyframes whose walk may read past the end of Frames are walked one by one;
// all before them read inside Frames, and for FrameSize 10 or more only their
// straddling matters.
std::int64_t SafeLimit(std::int64_t words, std::int64_t size) {
    return words - std::max<std::int64_t>(size, kFirstRotationWord + 1) - 1;
}

// The keyframes of one animation that a walk finds something in: how many,
// the first of them and the word where its entry starts.
struct AffectedKeyframes {
    std::int64_t Count = 0, FirstKeyframe = 0, Word = 0;
    void See(std::int64_t keyframe, std::int64_t word, std::int64_t times = 1) {
        if (Count == 0) { FirstKeyframe = keyframe; Word = word; }
        Count += times;
    }
};

class KeyframeChecker {
public:
    KeyframeChecker(const RuleRecord& r, FindingList& out)
        : r_(r), out_(out), frames_(r.Wad.Frames.data(), std::size_t(r.Wad.FrameWordCount)),
          n_(r.Wad.FrameWordCount), walk_(frames_), owners_(AnimationOwners(r.Wad)) {}

    void Run() {
        // Animations of FrameSize 10 and more wait for the walks of their
        // keyframes before the tail, done per FrameSize; findings are sorted
        // by file offset afterwards, so the order they come in does not matter.
        std::map<std::int64_t, std::vector<Walked>> bySize;
        for (std::size_t a = 0; a < r_.Animations.size(); ++a) {
            const TWadAnimation& anim = r_.Animations[a];
            if (!FrameCountDefined(anim) || anim.FrameOffset < 0) continue; // the plan reports these
            // The outline lists and walks ListedFrameCount keyframes; a rebuild
            // copies CopiedKeyframeCount, one more for some animations.
            const std::int64_t count = ListedFrameCount(anim);
            // CheckExtent reports a start past the end for keyframes that take words.
            if ((count == 0 || anim.FrameSize == 0) && KeyframeStartWord(anim, 0) > n_ && owners_[a] >= 0)
                ReportStartBeyond(a, anim);
            if (count == 0) continue;
            CheckFrameSize(a, anim, count);
            const std::int64_t inside = CheckExtent(a, anim, CopiedKeyframeCount(anim));
            Walked w{Keyframes{a, KeyframeStartWord(anim, 0), anim.FrameSize, std::min(count, inside)}, {}, {}};
            WalkTail(w);
            if (w.K.Size >= 10) bySize[w.K.Size].push_back(w);
            else Report(w);
        }
        for (auto& [size, group] : bySize) WalkBodies(size, group);
    }

private:
    // One animation's listed keyframes and what their walks found.
    struct Walked {
        Keyframes K;
        AffectedKeyframes Leaves, Straddles;
    };

    void CheckFrameSize(std::size_t a, const TWadAnimation& anim, std::int64_t count) {
        const std::uint64_t offset = out_.AnimationField(a, offsetof(TWadAnimation, FrameSize));
        if (anim.FrameSize == 0)
            out_.Add(WadSeverity::Note, Stops::Nothing, "Animation", std::int64_t(a), "FrameSize", 0, ">= 9", offset,
                     "FrameSize 0: its " + Num(count) + " keyframes take no words of Frames, so a rebuild copies "
                     "none; the outline shows the words at FrameOffset for each");
        else if (anim.FrameSize < kFirstRotationWord)
            out_.Add(WadSeverity::Warning, Stops::Nothing, "Animation", std::int64_t(a), "FrameSize", anim.FrameSize,
                     ">= 9", offset,
                     "FrameSize " + Num(anim.FrameSize) + " is below 9: a keyframe cannot hold its bounding box and "
                     "offset, so every reader takes them from the words that follow it");
    }

    // Keyframes that take no words, or none, starting past the end of Frames:
    // no reader reads them, but a move cannot place them.
    void ReportStartBeyond(std::size_t a, const TWadAnimation& anim) {
        out_.Add(WadSeverity::Error, Stops::Nothing, "Animation", std::int64_t(a), "FrameOffset", anim.FrameOffset,
                 "<= " + Num(2 * n_ + 1), out_.AnimationField(a, offsetof(TWadAnimation, FrameOffset)),
                 "FrameOffset " + Num(anim.FrameOffset) + " starts past the end of Frames (FrameWordCount " + Num(n_) +
                     "); extract and merge refuse the movable it belongs to");
    }

    // Reports the copied keyframes past the end of Frames, which a rebuild
    // fills with zeros, and returns how many of them lie wholly inside it.
    std::int64_t CheckExtent(std::size_t a, const TWadAnimation& anim, std::int64_t count) {
        const std::int64_t start = KeyframeStartWord(anim, 0), size = anim.FrameSize, words = count * size;
        if (size == 0) return count; // the walk itself tells whether a reader leaves Frames
        const std::uint64_t offset = out_.AnimationField(a, offsetof(TWadAnimation, FrameOffset));
        const std::string what = "FrameOffset " + Num(anim.FrameOffset) + ": its " + Num(count) + " keyframes of " +
                                 Num(size) + " words from word " + Num(start);
        if (start >= n_) {
            // Starting right at the end, the keyframes have a place in the frame data that a move can keep;
            // past it, none: extract and merge refuse the movable that owns them.
            const bool beyond = start > n_ && owners_[a] >= 0;
            out_.Add(beyond ? WadSeverity::Error : WadSeverity::Warning, Stops::Nothing, "Animation", std::int64_t(a),
                     "FrameOffset", anim.FrameOffset, "< " + Num(2 * n_), offset,
                     what + " start past the end of Frames (FrameWordCount " + Num(n_) +
                         "): none is stored; a rebuild fills all " + Num(words) +
                         " words with 0 and the outline shows the first as outside the frame data" +
                         (beyond ? "; extract and merge refuse the movable it belongs to" : ""));
            return 0;
        }
        if (start + words > n_)
            out_.Add(WadSeverity::Warning, Stops::Nothing, "Animation", std::int64_t(a), "FrameOffset",
                     anim.FrameOffset, "<= " + Num(2 * (n_ - words)), offset,
                     what + " end at word " + Num(start + words) + ", " + Num(start + words - n_) +
                         " words past the end of Frames (FrameWordCount " + Num(n_) + "); a rebuild fills them with 0");
        return std::min(count, (n_ - start) / size);
    }

    // The keyframes near the end of Frames, walked one by one. With FrameSize 0
    // every keyframe is the same words: one walk stands for all.
    void WalkTail(Walked& w) const {
        const Keyframes& k = w.K;
        if (k.Count == 0) return;
        if (k.Size == 0) {
            Classify(w, 0, k.Count);
            return;
        }
        for (std::int64_t f = BodyCount(k); f < k.Count; ++f) Classify(w, f, 1);
    }

    // Keyframes before the tail, whose walk reads inside Frames.
    std::int64_t BodyCount(const Keyframes& k) const {
        const std::int64_t limit = SafeLimit(n_, k.Size);
        return limit <= k.Start ? 0 : std::min(k.Count, (limit - k.Start + k.Size - 1) / k.Size);
    }

    void Classify(Walked& w, std::int64_t f, std::int64_t times) const {
        const std::int64_t b = w.K.Start + f * w.K.Size;
        const RotationWalkEnd end = WalkRotations(frames_, b, w.K.Size);
        if (end.LeavesFrames) w.Leaves.See(f, b + end.LastEntry, times);
        else if (end.End > w.K.Size) w.Straddles.See(f, b + end.LastEntry, times);
    }

    // Keyframes of FrameSize `size` (10 or more) before the tail, whose walk
    // reads inside Frames: a walk from word 9 straddles when it does not land
    // on FrameSize. Walked directly while that is cheaper than a table over
    // Frames; otherwise a suffix count along each chain of keyframe starts
    // answers every animation at once.
    void WalkBodies(std::int64_t size, std::vector<Walked>& group) {
        const std::int64_t limit = SafeLimit(n_, size);
        std::int64_t total = 0;
        for (const Walked& w : group) total += BodyCount(w.K);
        auto straddles = [&](std::int64_t b) { return !walk_.LandsOn(b + kFirstRotationWord, b + size); };
        const bool table = limit > 0 && total > limit;
        if (table) {
            count_.assign(std::size_t(limit), 0);
            for (std::int64_t b = limit - 1; b >= 0; --b)
                count_[std::size_t(b)] = (straddles(b) ? 1u : 0u) + (b + size < limit ? count_[std::size_t(b + size)] : 0u);
        }
        auto suffix = [&](std::int64_t b) { return b < limit ? count_[std::size_t(b)] : 0u; };
        for (Walked& w : group) {
            const Keyframes& k = w.K;
            const std::int64_t body = BodyCount(k);
            AffectedKeyframes t;
            if (body > 0 && table) {
                const std::uint32_t all = suffix(k.Start);
                const std::int64_t found = all - suffix(k.Start + body * size);
                if (found > 0) {
                    // The first straddling keyframe is the last whose suffix count is still `all`.
                    std::int64_t lo = 0, hi = body - 1;
                    while (lo < hi) {
                        const std::int64_t mid = (lo + hi + 1) / 2;
                        if (suffix(k.Start + mid * size) == all) lo = mid; else hi = mid - 1;
                    }
                    t.See(lo, k.Start + lo * size + size - 1, found);
                }
            } else {
                for (std::int64_t f = 0; f < body; ++f) {
                    const std::int64_t b = k.Start + f * size;
                    if (straddles(b)) t.See(f, b + size - 1);
                }
            }
            // The body's keyframes come before the tail's.
            if (t.Count > 0) {
                t.Count += w.Straddles.Count;
                w.Straddles = t;
            }
            Report(w);
        }
        count_.clear();
    }

    void Report(const Walked& w) {
        const Keyframes& k = w.K;
        auto report = [&](WadSeverity severity, const AffectedKeyframes& t, const std::string& text) {
            const std::int64_t word = t.Word;
            const std::int64_t value = word < n_ ? r_.Wad.Frames[std::size_t(word)] : 0;
            const std::string more = t.Count > 1 ? " (and " + Num(t.Count - 1) + " more of its keyframes)" : "";
            out_.Add(severity, Stops::Nothing, "Animation", std::int64_t(k.Animation), "Frames[" + Num(word) + "]",
                     value, "entries end at FrameSize " + Num(k.Size),
                     out_.Offsets().Element(WadSection::Frames, std::uint64_t(std::min(word, n_))),
                     "Frames[" + Num(word) + "] " + Num(value) + " starts the last rotation entry of keyframe " +
                         Num(t.FirstKeyframe) + more + ": " + text);
        };
        if (w.Leaves.Count && w.Leaves.Word >= n_) {
            // The walk already leaves Frames at the first rotation entry (or the box before it).
            const TWadAnimation& anim = r_.Animations[k.Animation];
            const std::string more = w.Leaves.Count > 1 ? " (and " + Num(w.Leaves.Count - 1) + " more)" : "";
            out_.Add(WadSeverity::Warning, Stops::Nothing, "Animation", std::int64_t(k.Animation), "FrameOffset",
                     anim.FrameOffset, "<= " + Num(2 * (n_ - kFirstRotationWord - 1)),
                     out_.AnimationField(k.Animation, offsetof(TWadAnimation, FrameOffset)),
                     "FrameOffset " + Num(anim.FrameOffset) + ": keyframe " + Num(w.Leaves.FirstKeyframe) + more +
                         " starts at word " + Num(w.Leaves.Word - kFirstRotationWord) +
                         ", too near the end of Frames (FrameWordCount " + Num(n_) +
                         ") for its box, offset and first rotation entry; the outline shows it as outside the frame data");
        } else if (w.Leaves.Count)
            report(WadSeverity::Warning, w.Leaves,
                   "a reader walking the entries up to FrameSize " + Num(k.Size) +
                       " reads past the end of Frames (FrameWordCount " + Num(n_) +
                       "); the outline shows the keyframe as outside the frame data");
        // With FrameSize 9 or less there is no room for a whole entry; the FrameSize finding says enough.
        if (w.Straddles.Count && k.Size >= 10)
            report(WadSeverity::Note, w.Straddles,
                   "a two-word entry that ends one word past FrameSize " + Num(k.Size) +
                       ", in the next keyframe: a padding word after the last rotation, or a FrameSize that does not "
                       "cover whole entries");
    }

    const RuleRecord& r_;
    FindingList& out_;
    std::span<const std::uint16_t> frames_;
    std::int64_t n_;
    RotationWalk walk_;
    std::vector<std::uint32_t> count_; // straddling keyframes along each chain of starts, for one FrameSize
    std::vector<std::int64_t> owners_; // the movable of each animation, or -1 (a move reaches only owned ones)
};

} // namespace

void CheckKeyframes(const RuleRecord& r, FindingList& out) { KeyframeChecker(r, out).Run(); }

} // namespace wadrules
