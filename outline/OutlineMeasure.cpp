#include "OutlineMeasure.h"

#include "MeshTreeNesting.h"
#include "OutlineLayout.h"

#include "wad/Keyframes.h"
#include "wad/MeshTree.h"
#include "wad/OutlineRepairs.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace {

std::uint64_t DecimalLength(std::int64_t value) {
    std::uint64_t length = value < 0 ? 2 : 1;
    for (std::uint64_t rest = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
         rest >= 10; rest /= 10)
        ++length;
    return length;
}

// PadNumber's text: the width, and one more for a minus sign.
constexpr std::uint64_t PaddedLength(std::int64_t number, std::uint64_t width) { return width + (number < 0 ? 1 : 0); }

// Texts of fixed length, as the builder and the keyframe section write them.
constexpr std::uint64_t kMeshZeroText = 7;      // "Mesh 00"
constexpr std::uint64_t kMeshGroupFrame = 14;   // "Mesh NN: (", three commas and ")"
constexpr std::uint64_t kAnimationLineText = 26; // "Animation NN: " and " Real frames", without the count
constexpr std::uint64_t kFrameLineText = 8;     // "Frame NN"
constexpr std::uint64_t kOutsideLineText = 32;  // "Frame NN: outside the frame data"
constexpr std::uint64_t kRotationText = 39;     // "Mesh NN: " and a rotation, always 30 characters
constexpr std::uint64_t kKeyframeHeadings[] = {11, 6, 9}; // "BoundingBox", "Offset", "Rotations"
constexpr std::uint64_t kKeyframeLabels = 6 * 4 + 3 * 3;  // "X1: " ... "Z2: ", "X: " ... "Z: "
constexpr std::uint64_t kFieldLinesPerKeyframe = 9;

// Sums what the lines need: the lines, the dump's bytes (a tab per level,
// the text, CR LF), and what the store keeps of them (see OutlineStore): a
// node of 8 bytes, the text after a length byte, and, once sealed, 8 bytes of
// index for each child of a parent whose children have children of their own.
class NeedSum {
public:
    void Lines(std::uint64_t count, std::uint64_t depth, std::uint64_t text) {
        lines_ += count;
        dump_ += count * (depth + text + 2);
        text_ += count * (text + 1);
    }
    // `count` lines at `depth` whose texts add up to `text` characters.
    void LinesOfTotal(std::uint64_t count, std::uint64_t depth, std::uint64_t text) {
        lines_ += count;
        dump_ += count * (depth + 2) + text;
        text_ += count + text;
    }
    // `parents` lines whose children have children, `children` each: the
    // index keeps a block of one count and the later children for each, and
    // a row for each later child.
    void IndexedParents(std::uint64_t parents, std::uint64_t children) {
        if (children == 0) return;
        indexSlots_ += parents * children;
        indexRows_ += parents * (children - 1);
    }
    void Depth(std::uint64_t depth) { deepest_ = std::max(deepest_, depth); }

    OutlineNeed Need() const {
        // Nodes and texts in chunks, the index's blocks and rows, one bit and a
        // rank word per 64 nodes, and the path to the node added last (a vector
        // whose capacity doubles), with room for the chunks' ends.
        constexpr std::uint64_t kNodeBytes = 8, kIndexEntryBytes = 4, kRankBytes = 12, kSlack = 64 * 1024;
        OutlineNeed need;
        need.Lines = lines_;
        need.DumpBytes = dump_;
        need.MemoryBytes = lines_ * kNodeBytes + text_ + (indexSlots_ + indexRows_) * kIndexEntryBytes +
                           (lines_ / 64 + 1) * kRankBytes + std::bit_ceil(deepest_ + 1) * sizeof(std::uint32_t) +
                           kSlack;
        return need;
    }

private:
    std::uint64_t lines_ = 0, dump_ = 0, text_ = 0, indexSlots_ = 0, indexRows_ = 0, deepest_ = 0;
};

std::uint64_t Count(std::int32_t count) { return count > 0 ? static_cast<std::uint64_t>(count) : 0; }

void MeasureItems(const TWad& wad, const OutlineRootLine& line, OutlineRepairs repairs, NeedSum& need) {
    const OutlineItemLayout& layout = *line.Item;
    const std::uint64_t count = Count(SectionCount(wad, line.Section));
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t text = layout.Label.size();
        text += layout.Number == ItemNumber::Padded ? layout.Width : DecimalLength(static_cast<std::int64_t>(i));
        if (layout.ShowsValue) text += 2 + DecimalLength(ItemValue(wad, layout.Kind, i));
        need.Lines(1, 2, text);
        const void* element = ItemElement(wad, layout.Kind, i);
        for (const OutlineField& field : layout.Fields) {
            std::int64_t value = field.Value(element);
            // The builder shows FrameEnd after its repair.
            if (repairs == OutlineRepairs::Apply && ShowsRepairedFrameEnd(layout, field)) {
                TWadAnimation repaired = wad.Animations[i];
                RepairFrameEndBeforeStart(repaired);
                value = field.Value(&repaired);
            }
            need.Lines(1, 3, field.Label.size() + DecimalLength(value));
        }
    }
    if (!layout.Fields.empty()) need.IndexedParents(1, count); // the items have lines below them
}

// The mesh-tree listing simulated line by line with the builder's own
// placement (MeshTreeNesting.h): the depth of each line, and for the index
// which lines have children whose children have children.
void MeasureMeshTree(const TWad& wad, NeedSum& need) {
    const std::span<const std::int32_t> words(wad.MeshTree.data(),
                                              std::min<std::size_t>(Count(wad.MeshTreeCount), wad.MeshTree.size()));
    if (words.empty()) return;
    struct Node {
        std::uint32_t Parent;
        std::uint32_t Depth;
        std::uint32_t Children = 0;
        bool Grandchildren = false;
    };
    std::vector<Node> nodes;
    nodes.reserve(WholeMeshGroups(words) + 2);
    nodes.push_back({0, 1}); // the header
    std::vector<std::uint32_t> levels(kFirstMeshLevel + 1);
    const auto add = [&](std::uint32_t parent) {
        Node& p = nodes[parent];
        if (p.Children++ == 0 && parent != 0) nodes[p.Parent].Grandchildren = true;
        nodes.push_back({parent, nodes[parent].Depth + 1});
        need.Depth(nodes.back().Depth);
        return static_cast<std::uint32_t>(nodes.size() - 1);
    };
    levels[1] = 0;
    levels[kFirstMeshLevel] = add(0);
    need.Lines(1, 2, kMeshZeroText);
    std::size_t level = kFirstMeshLevel;
    for (std::size_t g = 0; g < WholeMeshGroups(words); ++g) {
        const MeshGroup group = DecodeMeshGroup(words, g);
        const MeshLinePlace place = PlaceMeshLine(group.Flag, level);
        if (!place.Added) continue;
        const std::uint32_t node = add(levels[place.ParentEntry]);
        if (place.Entry >= levels.size()) levels.resize(place.Entry + 1);
        levels[place.Entry] = node;
        need.Lines(1, nodes[node].Depth,
                   kMeshGroupFrame + DecimalLength(group.FlagWord) + DecimalLength(group.Dx) +
                       DecimalLength(group.Dy) + DecimalLength(group.Dz));
    }
    for (const Node& n : nodes)
        if (n.Grandchildren) need.IndexedParents(1, n.Children);
}

// What a keyframe's lines need beyond the fixed ones: the characters of its
// nine box and offset values and its rotation entries. Entries are counted
// by walking them, as the listing does, while that costs no more than a few
// times Frames; past that, in constant time: the walk from word 9 steps one
// or two words by each entry's first word, so the steps from every word form
// a forest whose parent is the next entry; an entry count is a difference of
// depths, and whether the walk passes a word is an ancestor test (pre-order
// numbers).
class KeyframeWords {
public:
    explicit KeyframeWords(std::span<const std::uint16_t> frames) : frames_(frames) {}

    std::uint64_t Words() const { return frames_.size(); }
    // From here on, count entries in constant time (after one pass over Frames).
    void IndexEntries() { Index(); }

    std::uint64_t ValueDigits(std::int64_t start) const {
        std::uint64_t digits = 0;
        for (std::uint64_t j = 0; j < kFieldLinesPerKeyframe; ++j)
            digits += DecimalLength(static_cast<std::int16_t>(frames_[static_cast<std::size_t>(start) + j]));
        return digits;
    }

    // Entries of the keyframe at `start` (inside Frames) of `frameSize` words.
    std::uint64_t Entries(std::int64_t start, std::int64_t frameSize) const {
        if (frameSize <= kFirstRotationWord + 1) return 1; // the walk tests after the first entry
        if (depth_.empty()) {
            std::uint64_t entries = 0;
            WalkRotationEntries(frames_, start, frameSize, [&](std::uint16_t, std::uint16_t) { ++entries; });
            return entries;
        }
        const auto from = static_cast<std::size_t>(start + kFirstRotationWord);
        const auto last = static_cast<std::size_t>(start + frameSize - 1);
        // The walk ends on start + FrameSize, or one past it when it reaches
        // the word before with a two-word entry.
        const bool overshoots = RotationEntryLength(frames_[last]) == 2 && OnWalk(last, from);
        return depth_[from] - depth_[last + (overshoots ? 2 : 1)];
    }

private:
    std::size_t Next(std::size_t i) const {
        return std::min<std::size_t>(i + static_cast<std::size_t>(RotationEntryLength(frames_[i])), frames_.size() + 1);
    }
    // Whether the walk from `from` steps on `word`: `word` is `from` or an ancestor.
    bool OnWalk(std::size_t word, std::size_t from) const {
        return pre_[word] <= pre_[from] && pre_[from] < pre_[word] + size_[word];
    }
    void Index() {
        if (!depth_.empty()) return;
        const std::size_t w = frames_.size(), nodes = w + 2; // w and w + 1 are the roots
        size_.assign(nodes, 1);
        for (std::size_t i = 0; i < w; ++i) size_[Next(i)] += size_[i];
        pre_.assign(nodes, 0);
        std::vector<std::uint32_t>& nextSlot = depth_;
        nextSlot.assign(nodes, 0);
        pre_[w + 1] = 0;
        nextSlot[w + 1] = 1;
        pre_[w] = size_[w + 1];
        nextSlot[w] = pre_[w] + 1;
        for (std::size_t i = w; i-- > 0;) {
            const std::size_t p = Next(i);
            pre_[i] = nextSlot[p];
            nextSlot[p] += size_[i];
            nextSlot[i] = pre_[i] + 1;
        }
        depth_[w] = depth_[w + 1] = 0;
        for (std::size_t i = w; i-- > 0;) depth_[i] = depth_[Next(i)] + 1;
    }

    std::span<const std::uint16_t> frames_;
    std::vector<std::uint32_t> size_, pre_, depth_;
};

// Keyframes `First` to `First + Count - 1` of one animation, all inside Frames.
struct KeyframeRun {
    std::int64_t Start;  // word of its first keyframe
    std::int64_t Size;   // FrameSize, above 0
    std::uint64_t Count;
};

// Entries and value characters of many runs. Runs of one FrameSize whose
// starts agree modulo that size step over the same keyframe positions, so
// each stretch of such runs is swept once with prefix sums: every keyframe
// position that some animation lists is worked out once, however many
// animations list it.
struct RunTotals {
    std::uint64_t Entries = 0;
    std::uint64_t Digits = 0;
};

// Calls visit(first, end, size, lo, hi) for each stretch of the sorted runs:
// runs [first, end) of one FrameSize and start modulo it whose keyframes
// overlap or touch, at positions lo to hi - 1 (keyframe position k starts at
// word residue + k * size). Runs apart are apart stretches, so the gaps
// between them cost nothing.
template <class Visit>
void ForEachStretch(const std::vector<KeyframeRun>& runs, Visit visit) {
    for (std::size_t first = 0; first < runs.size();) {
        const std::int64_t size = runs[first].Size, residue = runs[first].Start % size;
        const std::int64_t lo = runs[first].Start / size;
        std::int64_t hi = lo + static_cast<std::int64_t>(runs[first].Count);
        std::size_t end = first + 1;
        for (; end < runs.size() && runs[end].Size == size && runs[end].Start % size == residue &&
               runs[end].Start / size <= hi;
             ++end)
            hi = std::max(hi, runs[end].Start / size + static_cast<std::int64_t>(runs[end].Count));
        visit(first, end, size, lo, hi);
        first = end;
    }
}

RunTotals MeasureRuns(std::vector<KeyframeRun>& runs, KeyframeWords& words) {
    std::sort(runs.begin(), runs.end(), [](const KeyframeRun& a, const KeyframeRun& b) {
        if (a.Size != b.Size) return a.Size < b.Size;
        if (a.Start % a.Size != b.Start % b.Size) return a.Start % a.Size < b.Start % b.Size;
        return a.Start < b.Start;
    });
    // Walking the entries of every position of every stretch, against one
    // pass over Frames for the forest.
    std::uint64_t walking = 0;
    ForEachStretch(runs, [&](std::size_t, std::size_t, std::int64_t size, std::int64_t lo, std::int64_t hi) {
        walking += static_cast<std::uint64_t>(hi - lo) *
                   static_cast<std::uint64_t>(std::max<std::int64_t>(size - kFirstRotationWord, 1));
    });
    if (walking > 4 * words.Words() + 65536) words.IndexEntries();

    RunTotals total;
    std::vector<RunTotals> prefix;
    ForEachStretch(runs, [&](std::size_t first, std::size_t end, std::int64_t size, std::int64_t lo, std::int64_t hi) {
        const std::int64_t residue = runs[first].Start % size;
        prefix.assign(static_cast<std::size_t>(hi - lo + 1), {});
        for (std::int64_t k = lo; k < hi; ++k) {
            const std::int64_t start = residue + k * size;
            RunTotals& next = prefix[static_cast<std::size_t>(k - lo + 1)];
            next = prefix[static_cast<std::size_t>(k - lo)];
            next.Entries += words.Entries(start, size);
            next.Digits += words.ValueDigits(start);
        }
        for (std::size_t r = first; r < end; ++r) {
            const auto from = static_cast<std::size_t>(runs[r].Start / size - lo);
            const std::size_t to = from + runs[r].Count;
            total.Entries += prefix[to].Entries - prefix[from].Entries;
            total.Digits += prefix[to].Digits - prefix[from].Digits;
        }
    });
    return total;
}

// How many of an animation's keyframes lie inside Frames before the first
// that does not (the listing stops there).
std::uint64_t KeyframesInside(std::span<const std::uint16_t> frames, std::int64_t first, std::int64_t size,
                              std::uint64_t keyframes) {
    const auto words = static_cast<std::int64_t>(frames.size());
    if (first < 0) return 0;
    if (size == 0) return KeyframeInsideFrames(frames, first, 0) ? keyframes : 0;
    // Every keyframe that ends well before the end of Frames lies inside;
    // of the few after them, the walk decides.
    const std::int64_t reach = std::max<std::int64_t>(size, kFirstRotationWord + 1);
    std::uint64_t inside = 0;
    if (first + reach < words)
        inside = std::min<std::uint64_t>(keyframes, static_cast<std::uint64_t>((words - 1 - reach - first) / size + 1));
    while (inside < keyframes && KeyframeInsideFrames(frames, first + size * static_cast<std::int64_t>(inside), size))
        ++inside;
    return inside;
}

// The keyframe listing: per animation its line, per keyframe inside Frames
// its thirteen fixed lines and one line per rotation entry, and one line for
// the first keyframe that is not inside.
void MeasureKeyframes(const TWad& wad, OutlineRepairs repairs, NeedSum& need) {
    const std::uint64_t animations = std::min<std::uint64_t>(Count(wad.AnimationCount), wad.Animations.size());
    const std::span<const std::uint16_t> frames(
        wad.Frames.data(), std::min<std::size_t>(Count(wad.FrameWordCount), wad.Frames.size()));
    std::vector<KeyframeRun> runs;
    std::uint64_t keyframes = 0, fixedEntries = 0;
    std::uint64_t zeroSizeDigits = 0;
    KeyframeWords words(frames);
    for (std::uint64_t a = 0; a < animations; ++a) {
        // The keyframe count follows FrameEnd as the build's repairs leave it.
        TWadAnimation animation = wad.Animations[a];
        if (repairs == OutlineRepairs::Apply) {
            RepairFrameEndBeforeStart(animation);
            RepairMissingFrameEnd(animation);
        }
        if (!FrameCountDefined(animation)) break; // the outline stops at this animation
        const std::int32_t count = RealFrameCount(animation);
        need.Lines(1, 2, kAnimationLineText + PaddedLength(count, 3));
        if (count <= 0) continue;
        const std::int64_t size = animation.FrameSize, first = KeyframeStartWord(animation, 0);
        const std::uint64_t inside = KeyframesInside(frames, first, size, static_cast<std::uint64_t>(count));
        if (inside < static_cast<std::uint64_t>(count)) need.Lines(1, 3, kOutsideLineText);
        if (inside == 0) continue;
        need.IndexedParents(1, inside + (inside < static_cast<std::uint64_t>(count) ? 1 : 0));
        keyframes += inside;
        if (size == 0) {
            // Every keyframe is the same words, with one entry.
            fixedEntries += inside;
            zeroSizeDigits += inside * words.ValueDigits(first);
        } else {
            runs.push_back({first, size, inside});
        }
    }
    if (keyframes > 0) need.IndexedParents(1, animations);
    const RunTotals totals = MeasureRuns(runs, words);
    need.Lines(keyframes, 3, kFrameLineText);
    for (const std::uint64_t heading : kKeyframeHeadings) need.Lines(keyframes, 4, heading);
    need.LinesOfTotal(keyframes * kFieldLinesPerKeyframe, 5, keyframes * kKeyframeLabels + totals.Digits + zeroSizeDigits);
    need.Lines(totals.Entries + fixedEntries, 5, kRotationText);
    need.IndexedParents(keyframes, 3); // the headings of each keyframe have lines below them
    if (keyframes > 0) need.Depth(5);
}

OutlineNeed Measure(const TWad& wad, bool quickLoad, OutlineRepairs repairs) {
    NeedSum need;
    need.Lines(1, 0, 3); // "WAD"
    need.IndexedParents(1, kRootLineCount);
    need.Depth(3);
    for (const OutlineRootLine& line : OutlineRootLines()) {
        need.Lines(1, 1, line.Text.size() + (line.Value == RootValue::None ? 0 : DecimalLength(RootLineValue(line, wad))));
        if (quickLoad && !line.ListedInQuickLoad) continue;
        switch (line.Items) {
        case RootItems::Elements: MeasureItems(wad, line, repairs, need); break;
        case RootItems::MeshTree: MeasureMeshTree(wad, need); break;
        case RootItems::Keyframes: MeasureKeyframes(wad, repairs, need); break;
        case RootItems::None: break;
        }
    }
    return need.Need();
}

} // namespace

OutlineNeed MeasureOutline(const TWad& wad, bool quickLoad, OutlineRepairs repairs) {
    return TranslateOutOfMemory([&] { return Measure(wad, quickLoad, repairs); });
}
