#include "OutlineDiff.h"

#include "MeshTreeNesting.h"
#include "OutlineLayout.h"

#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <algorithm>
#include <cassert>
#include <span>
#include <string>
#include <vector>

namespace {

using NodeIndex = OutlineStore::NodeIndex;

// Lines in each subtree, the node's own included: the store is in
// pre-order, so one backward pass adds every subtree to its parent.
std::vector<std::uint64_t> SubtreeSizes(const OutlineStore& store) {
    std::vector<std::uint64_t> sizes(store.Count(), 1);
    for (std::size_t n = store.Count(); n-- > 1;) sizes[store.Parent(static_cast<NodeIndex>(n))] += sizes[n];
    return sizes;
}

constexpr std::uint32_t PowerOfTen(std::uint8_t digits) {
    std::uint32_t power = 1;
    for (std::uint8_t d = 0; d < digits; ++d) power *= 10;
    return power;
}

// What the children of a matched pair are, known from the pair's place.
enum class Children : std::uint8_t {
    RootLines,  // the layout's lines below the root, by row
    Elements,   // a root line's items: element i at row i
    Fields,     // an element's field lines, in its layout's order
    MeshLines,  // lines of the mesh tree, each showing one group ("Mesh 00" none)
    Animations, // below "# Frames": animation i's line at row i
    Keyframes,  // an animation's keyframes, by row
    Groups,     // a keyframe's box, offset and rotations
    Values,     // a group's words or rotation entries, and what has no lines below it
};

// The children of the child at `row` of a pair whose children are `kind`.
Children ChildrenOf(Children kind, std::uint32_t row) {
    switch (kind) {
    case Children::RootLines:
        if (row >= kRootLineCount) return Children::Values;
        switch (OutlineRootLines()[row].Items) {
        case RootItems::Elements: return Children::Elements;
        case RootItems::MeshTree: return Children::MeshLines;
        case RootItems::Keyframes: return Children::Animations;
        case RootItems::None: break;
        }
        return Children::Values;
    case Children::Elements: return Children::Fields;
    case Children::MeshLines: return Children::MeshLines;
    case Children::Animations: return Children::Keyframes;
    case Children::Keyframes: return Children::Groups;
    case Children::Fields:
    case Children::Groups:
    case Children::Values: break;
    }
    return Children::Values;
}

// The mesh number each line of an outline's mesh tree shows: group g's line
// shows g + 1, and "Mesh 00" 0. Every group has its line, in group order
// right after "Mesh 00", except where the nesting skips one
// (MeshTreeNesting.h); only then is a table of them kept.
class MeshNumbers {
public:
    MeshNumbers(const OutlineStore& store, const TWad& wad) {
        const std::uint32_t row = RootRowOf(RootItems::MeshTree);
        const NodeIndex root = 0;
        if (store.Empty() || store.ChildCount(root) <= row) return;
        const NodeIndex header = store.Child(root, row);
        if (store.ChildCount(header) == 0) return;
        meshZero_ = store.Child(header, 0);
        const std::size_t end = row + 1 < store.ChildCount(root) ? store.Child(root, row + 1) : store.Count();
        const std::size_t lines = end - meshZero_ - 1;
        const std::span<const std::int32_t> words(
            wad.MeshTree.data(),
            std::min<std::size_t>(wad.MeshTree.size(), static_cast<std::size_t>(std::max(wad.MeshTreeCount, 0))));
        if (lines == WholeMeshGroups(words)) return;
        groups_.reserve(lines);
        MeshTreeLines::Walk(words, [&](std::int64_t group, std::int64_t) {
            groups_.push_back(static_cast<std::uint32_t>(group));
            return true;
        });
        assert(groups_.size() == lines && "the outline is not that of the record beside it");
        if (groups_.size() < lines) groups_.clear(); // then the lines are taken to be the groups
    }

    // `node` lies in the mesh tree's lines.
    std::uint64_t Of(NodeIndex node) const {
        if (node == meshZero_) return 0;
        const std::uint64_t line = node - meshZero_ - 1;
        return 1 + (groups_.empty() ? line : groups_[line]);
    }

private:
    NodeIndex meshZero_ = OutlineStore::kNoNode;
    std::vector<std::uint32_t> groups_; // by line after "Mesh 00"; empty when every group has its line
};

struct MatchedChild {
    NodeIndex first;
    NodeIndex second; // kNoNode: in the first outline only
    // Among the first's siblings that have the same label, from 0: a
    // label shows the number cut to its width, so siblings whose numbers
    // differ in the cut digits share one.
    std::uint32_t occurrence;
};

// A matched pair whose children are being compared.
struct Frame {
    std::size_t pathLength; // of the path that ends with this pair's label
    Children kind;          // what the pair's children are
    std::vector<MatchedChild> children;
    std::vector<NodeIndex> secondOnly;
    std::size_t next = 0;
};

class Differ {
public:
    Differ(const OutlineStore& first, const TWad& firstWad, const OutlineStore& second, const TWad& secondWad,
           const std::function<void(const OutlineChange&)>& report)
        : first_(first), second_(second), report_(report), firstSizes_(SubtreeSizes(first)),
          secondSizes_(SubtreeSizes(second)), firstMeshes_(first, firstWad), secondMeshes_(second, secondWad),
          meshLabels_(kMeshLabelCycle, 0) {}

    std::uint64_t Run() {
        if (first_.Count() == 0 || second_.Count() == 0) {
            if (first_.Count() > 0) Emit(OutlineChange::OnlyInFirst, first_.Text(0), {}, firstSizes_[0]);
            if (second_.Count() > 0) Emit(OutlineChange::OnlyInSecond, {}, second_.Text(0), secondSizes_[0]);
            return changes_;
        }
        if (first_.Text(0) != second_.Text(0)) Emit(OutlineChange::Changed, first_.Text(0), second_.Text(0), 1);
        Enter(0, 0, 0, Children::RootLines);
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            path_.resize(frame.pathLength);
            if (frame.next == frame.children.size()) {
                for (const NodeIndex node : frame.secondOnly)
                    Emit(OutlineChange::OnlyInSecond, {}, second_.Text(node), secondSizes_[node]);
                stack_.pop_back();
                shallowest_ = std::min(shallowest_, stack_.size());
                continue;
            }
            const MatchedChild child = frame.children[frame.next++];
            if (child.second == OutlineStore::kNoNode) {
                Emit(OutlineChange::OnlyInFirst, first_.Text(child.first), {}, firstSizes_[child.first]);
                continue;
            }
            const std::string_view a = first_.Text(child.first), b = second_.Text(child.second);
            if (a != b) Emit(OutlineChange::Changed, a, b, 1);
            if (first_.ChildCount(child.first) > 0 || second_.ChildCount(child.second) > 0) {
                const Children kind = ChildrenOf(frame.kind, first_.Row(child.first));
                Enter(child.first, child.second, child.occurrence, kind); // `frame` is not used past this
            }
        }
        return changes_;
    }

private:
    static constexpr std::uint32_t kMeshLabelCycle = PowerOfTen(MeshTreeLayout::Width);

    // The path is that of the pair on top of the stack, one label per
    // frame. The walk only leaves a path by popping frames, so the previous
    // change's path and this one share the labels of the shallowest frame
    // the walk came back to meanwhile.
    void Emit(OutlineChange::Kind kind, std::string_view a, std::string_view b, std::uint64_t lines) {
        const std::size_t depth = stack_.size();
        const std::size_t shared = changes_ == 0 ? 0 : std::min(shallowest_, depth);
        const std::size_t from = shared == 0 ? 0 : stack_[shared - 1].pathLength + 3; // past " > "
        const std::string_view path = path_;
        ++changes_;
        report_(OutlineChange{kind, path, a, b, lines, static_cast<std::uint32_t>(depth),
                              static_cast<std::uint32_t>(shared), path.substr(std::min(from, path.size()))});
        shallowest_ = depth;
    }

    // Starts comparing the children of a matched pair, whose children are `kind`.
    void Enter(NodeIndex a, NodeIndex b, std::uint32_t occurrence, Children kind) {
        if (!path_.empty()) path_ += " > ";
        path_ += OutlineLabel(first_.Text(a));
        if (occurrence > 0) {
            path_ += '[';
            path_ += std::to_string(occurrence + 1);
            path_ += ']';
        }
        Frame frame{path_.size(), kind, {}, {}, 0};
        if (kind == Children::MeshLines) MatchMeshLines(frame, a, b);
        else MatchRows(frame, a, b, LabelCycle(kind, a));
        stack_.push_back(std::move(frame));
    }

    // Every how many rows the children's labels repeat (0: never): their
    // numbers are rows, padded and cut to the layout's width.
    std::uint32_t LabelCycle(Children kind, NodeIndex parent) const {
        switch (kind) {
        case Children::Elements: {
            const std::uint32_t row = first_.Row(parent);
            const OutlineItemLayout* item = row < kRootLineCount ? OutlineRootLines()[row].Item : nullptr;
            return item != nullptr && item->Number == ItemNumber::Padded ? PowerOfTen(item->Width) : 0;
        }
        case Children::Animations: return PowerOfTen(KeyframeLayout::AnimationWidth);
        case Children::Keyframes: return PowerOfTen(KeyframeLayout::FrameWidth);
        // A rotation group's entries; the box's and offset's words have rows below it.
        case Children::Values: return PowerOfTen(KeyframeLayout::RotationWidth);
        case Children::RootLines:
        case Children::Fields:
        case Children::Groups:
        case Children::MeshLines: break;
        }
        return 0;
    }

    // The child at row r of one side is the counterpart of that of the other.
    void MatchRows(Frame& frame, NodeIndex a, NodeIndex b, std::uint32_t cycle) const {
        const std::uint32_t firstCount = first_.ChildCount(a), secondCount = second_.ChildCount(b);
        frame.children.reserve(firstCount);
        for (std::uint32_t row = 0; row < firstCount; ++row) {
            const NodeIndex counterpart = row < secondCount ? second_.Child(b, row) : OutlineStore::kNoNode;
            frame.children.push_back({first_.Child(a, row), counterpart, cycle == 0 ? 0 : row / cycle});
        }
        if (secondCount > firstCount) frame.secondOnly.reserve(secondCount - firstCount);
        for (std::uint32_t row = firstCount; row < secondCount; ++row)
            frame.secondOnly.push_back(second_.Child(b, row));
    }

    // Lines of the mesh tree pair up by the group they show. Siblings come in
    // group order on both sides, so one merge pairs them.
    void MatchMeshLines(Frame& frame, NodeIndex a, NodeIndex b) {
        const std::uint32_t firstCount = first_.ChildCount(a), secondCount = second_.ChildCount(b);
        frame.children.reserve(firstCount);
        std::uint32_t at = 0; // in the second's children
        for (std::uint32_t row = 0; row < firstCount; ++row) {
            const NodeIndex child = first_.Child(a, row);
            const std::uint64_t mesh = firstMeshes_.Of(child);
            const std::uint32_t occurrence = meshLabels_[mesh % kMeshLabelCycle]++;
            while (at < secondCount && secondMeshes_.Of(second_.Child(b, at)) < mesh)
                frame.secondOnly.push_back(second_.Child(b, at++));
            NodeIndex counterpart = OutlineStore::kNoNode;
            if (at < secondCount && secondMeshes_.Of(second_.Child(b, at)) == mesh)
                counterpart = second_.Child(b, at++);
            frame.children.push_back({child, counterpart, occurrence});
        }
        while (at < secondCount) frame.secondOnly.push_back(second_.Child(b, at++));
        for (const MatchedChild& child : frame.children)
            meshLabels_[firstMeshes_.Of(child.first) % kMeshLabelCycle] = 0;
    }

    const OutlineStore& first_;
    const OutlineStore& second_;
    const std::function<void(const OutlineChange&)>& report_;
    const std::vector<std::uint64_t> firstSizes_, secondSizes_;
    const MeshNumbers firstMeshes_, secondMeshes_;
    std::vector<std::uint32_t> meshLabels_; // earlier siblings per label while mesh lines are paired; all 0 between
    std::vector<Frame> stack_;
    std::string path_;
    std::size_t shallowest_ = 0; // frames on the stack at its lowest since the last change
    std::uint64_t changes_ = 0;
};

} // namespace

std::string_view OutlineLabel(std::string_view text) {
    const std::size_t colon = text.find(':');
    std::string_view label = colon == std::string_view::npos ? text : text.substr(0, colon);
    while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
    return label;
}

std::uint64_t DiffOutlines(const OutlineStore& first, const TWad& firstWad, const OutlineStore& second,
                           const TWad& secondWad, const std::function<void(const OutlineChange&)>& report) {
    return TranslateOutOfMemory([&] { return Differ(first, firstWad, second, secondWad, report).Run(); });
}

OutlineDiffNeed MeasureOutlineDiff(const OutlineNeed& first, const OutlineNeed& second) {
    // A line's share of its outline's memory holds its text and more than
    // the 22 bytes of "- ", " (4294967295 lines)" and its line end; a label
    // with its " > " and "[n]" is no longer than its line and 15 bytes; a
    // hunk heading "@ K " and its line end take at most 14 bytes beyond its
    // labels, and there is at most one per change, one per line of either side.
    constexpr std::uint64_t kPerLine = 32;
    // Per line of either side: its subtree size (8 bytes), its place among
    // the children of its parent, matched or the second's alone (12), the
    // mesh number its mesh-tree line shows (4), and the frame of the walk
    // while its children are compared (72). The bound stays at what matching
    // by label once took, so that what the budget refuses is unchanged.
    constexpr std::uint64_t kDifferPerLine = 192;
    const std::uint64_t lines = first.Lines + second.Lines;
    OutlineDiffNeed need;
    need.OutputBytes = 2 * first.MemoryBytes + second.MemoryBytes + kPerLine * lines;
    need.MemoryBytes = first.MemoryBytes + kDifferPerLine * lines; // the path: labels of the first outline
    return need;
}
