#include "OutlineDiff.h"

#include "wad/PellomarError.h"

#include <algorithm>
#include <string>
#include <unordered_map>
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

struct SiblingKey {
    std::string_view label;
    std::uint32_t occurrence; // among the siblings of the same label, from 0
    bool operator==(const SiblingKey&) const = default;
};

struct SiblingKeyHash {
    std::size_t operator()(const SiblingKey& k) const noexcept {
        return std::hash<std::string_view>{}(k.label) * 31u + k.occurrence;
    }
};

struct MatchedChild {
    NodeIndex first;
    NodeIndex second; // kNoNode: in the first outline only
    std::uint32_t occurrence;
};

// A matched pair whose children are being compared.
struct Frame {
    std::size_t pathLength; // of the path that ends with this pair's label
    std::vector<MatchedChild> children;
    std::vector<NodeIndex> secondOnly;
    std::size_t next = 0;
};

class Differ {
public:
    Differ(const OutlineStore& first, const OutlineStore& second,
           const std::function<void(const OutlineChange&)>& report)
        : first_(first), second_(second), report_(report), firstSizes_(SubtreeSizes(first)),
          secondSizes_(SubtreeSizes(second)) {}

    std::uint64_t Run() {
        if (first_.Count() == 0 || second_.Count() == 0) {
            if (first_.Count() > 0) Emit(OutlineChange::OnlyInFirst, first_.Text(0), {}, firstSizes_[0]);
            if (second_.Count() > 0) Emit(OutlineChange::OnlyInSecond, {}, second_.Text(0), secondSizes_[0]);
            return changes_;
        }
        if (first_.Text(0) != second_.Text(0)) Emit(OutlineChange::Changed, first_.Text(0), second_.Text(0), 1);
        Enter(0, 0, 0);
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
            if (first_.ChildCount(child.first) > 0 || second_.ChildCount(child.second) > 0)
                Enter(child.first, child.second, child.occurrence); // `frame` is not used past this
        }
        return changes_;
    }

private:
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

    // Starts comparing the children of a matched pair.
    void Enter(NodeIndex a, NodeIndex b, std::uint32_t occurrence) {
        if (!path_.empty()) path_ += " > ";
        path_ += OutlineLabel(first_.Text(a));
        if (occurrence > 0) {
            path_ += '[';
            path_ += std::to_string(occurrence + 1);
            path_ += ']';
        }
        Frame frame{path_.size(), {}, {}, 0};

        // Fresh maps each time: clearing a map that once held a long sibling
        // list would cost its bucket count for every later pair.
        std::unordered_map<SiblingKey, NodeIndex, SiblingKeyHash> byKey;
        std::unordered_map<std::string_view, std::uint32_t> seen;
        const std::uint32_t secondCount = second_.ChildCount(b);
        for (std::uint32_t row = 0; row < secondCount; ++row) {
            const NodeIndex child = second_.Child(b, row);
            const std::string_view label = OutlineLabel(second_.Text(child));
            byKey.emplace(SiblingKey{label, seen[label]++}, child);
        }
        seen.clear();
        const std::uint32_t firstCount = first_.ChildCount(a);
        frame.children.reserve(firstCount);
        for (std::uint32_t row = 0; row < firstCount; ++row) {
            const NodeIndex child = first_.Child(a, row);
            const std::string_view label = OutlineLabel(first_.Text(child));
            const std::uint32_t n = seen[label]++;
            const auto found = byKey.find(SiblingKey{label, n});
            if (found == byKey.end()) {
                frame.children.push_back({child, OutlineStore::kNoNode, n});
                continue;
            }
            frame.children.push_back({child, found->second, n});
            byKey.erase(found);
        }
        // What is left of the second side has no counterpart; listed in its order (node indices are pre-order).
        frame.secondOnly.reserve(byKey.size());
        for (const auto& [key, node] : byKey) frame.secondOnly.push_back(node);
        std::sort(frame.secondOnly.begin(), frame.secondOnly.end());
        stack_.push_back(std::move(frame));
    }

    const OutlineStore& first_;
    const OutlineStore& second_;
    const std::function<void(const OutlineChange&)>& report_;
    const std::vector<std::uint64_t> firstSizes_, secondSizes_;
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

std::uint64_t DiffOutlines(const OutlineStore& first, const OutlineStore& second,
                           const std::function<void(const OutlineChange&)>& report) {
    return TranslateOutOfMemory([&] { return Differ(first, second, report).Run(); });
}

OutlineDiffNeed MeasureOutlineDiff(const OutlineNeed& first, const OutlineNeed& second) {
    // A line's share of its outline's memory holds its text and more than
    // the 22 bytes of "- ", " (4294967295 lines)" and its line end; a label
    // with its " > " and "[n]" is no longer than its line and 15 bytes; a
    // hunk heading "@ K " and its line end take at most 14 bytes beyond its
    // labels, and there is at most one per change, one per line of either side.
    constexpr std::uint64_t kPerLine = 32;
    // Per line of either side: its subtree size (8 bytes), its place among
    // the matched children of its parent (16), and while its parent's
    // children are matched, its entries in the two hash maps with their
    // buckets (at most 160).
    constexpr std::uint64_t kDifferPerLine = 192;
    const std::uint64_t lines = first.Lines + second.Lines;
    OutlineDiffNeed need;
    need.OutputBytes = 2 * first.MemoryBytes + second.MemoryBytes + kPerLine * lines;
    need.MemoryBytes = first.MemoryBytes + kDifferPerLine * lines; // the path: labels of the first outline
    return need;
}
