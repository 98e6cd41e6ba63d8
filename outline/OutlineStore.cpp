#include "OutlineStore.h"

#include "wad/PellomarError.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>

namespace {

constexpr std::uint8_t kLongText = 0xFF;
constexpr std::size_t kLengthPrefix = sizeof(std::uint32_t);
constexpr std::size_t kMaxTextBytes = std::numeric_limits<std::uint32_t>::max();

// The cache of recent texts starts small and grows with the outline, up to
// 2^18 entries (1 MiB): enough to catch the lines that keyframes repeat.
constexpr std::size_t kFirstRecentTexts = 1024;
constexpr std::size_t kMostRecentTexts = std::size_t{1} << 18;
constexpr std::size_t kNodesPerRecentText = 4;

template <typename T>
void Release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

// Makes room for one more element first, so that the push_backs that follow
// cannot fail halfway and leave the parallel arrays out of step.
template <typename T>
void MakeRoom(std::vector<T>& v) {
    if (v.size() == v.capacity()) v.reserve(std::max<std::size_t>(16, v.capacity() * 2));
}

template <typename T>
std::size_t CapacityBytes(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

[[noreturn]] void ThrowInvalidIndex() { throw PellomarError("Invalid index"); }

} // namespace

void OutlineStore::Clear() {
    Release(textStart_);
    Release(textLength_);
    Release(parent_);
    Release(textBytes_);
    Release(path_);
    Release(recentTexts_);
    ReleaseChildIndex();
}

void OutlineStore::ReleaseChildIndex() {
    Release(slot_);
    Release(childSlots_);
    sealed_ = false;
}

void OutlineStore::SetNodeLimit(std::size_t limit) { nodeLimit_ = std::min(limit, kMaxNodeLimit); }

OutlineStore::NodeIndex OutlineStore::AddRoot(std::string_view text) {
    if (!Empty()) throw PellomarError("The outline already has its top line; clear it before adding another");
    return Append(kNoNode, text, 0);
}

OutlineStore::NodeIndex OutlineStore::AddChild(NodeIndex parent, std::string_view text) {
    if (parent >= Count())
        throw PellomarError("Cannot add an outline line below line " + std::to_string(parent) +
                            ": the outline has only " + std::to_string(Count()) + " lines");
    // Searching from the deep end costs, over a whole build, no more than the
    // entries that the successful additions drop from the path.
    const auto onPath = std::find(path_.rbegin(), path_.rend(), parent);
    if (onPath == path_.rend())
        throw PellomarError("Cannot add an outline line below line " + std::to_string(parent) +
                            ": lines can only be added below the path to the line added last");
    return Append(parent, text, static_cast<std::size_t>(path_.rend() - onPath));
}

OutlineStore::NodeIndex OutlineStore::Append(NodeIndex parent, std::string_view text, std::size_t pathKept) {
    if (Count() >= nodeLimit_)
        throw PellomarError("The outline would have more than " + std::to_string(nodeLimit_) +
                            " lines; the WAD is probably damaged");
    if (sealed_) ReleaseChildIndex();
    const auto node = static_cast<NodeIndex>(Count());
    try {
        MakeRoom(textStart_);
        MakeRoom(textLength_);
        MakeRoom(parent_);
        MakeRoom(path_);
        const std::uint32_t start = StoreText(text);
        // Nothing below can throw: every array has room.
        textStart_.push_back(start);
        textLength_.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), kLongText)));
        parent_.push_back(parent);
        // The nodes below the parent on the path can take no more children:
        // that would break the pre-order.
        path_.resize(pathKept);
        path_.push_back(node);
    } catch (const std::bad_alloc&) {
        throw PellomarError("Out of memory");
    }
    return node;
}

std::uint32_t OutlineStore::StoreText(std::string_view text) {
    const bool isLong = text.size() >= kLongText;
    const std::size_t needed = text.size() + (isLong ? kLengthPrefix : 0);
    if (needed > kMaxTextBytes - textBytes_.size())
        throw PellomarError("The outline's text would take more than 4 GiB; the WAD is probably damaged");

    if (isLong) {
        const auto length = static_cast<std::uint32_t>(text.size());
        char prefix[kLengthPrefix];
        std::memcpy(prefix, &length, kLengthPrefix);
        textBytes_.reserve(textBytes_.size() + needed);
        textBytes_.insert(textBytes_.end(), prefix, prefix + kLengthPrefix);
        const auto start = static_cast<std::uint32_t>(textBytes_.size());
        textBytes_.insert(textBytes_.end(), text.begin(), text.end());
        return start;
    }
    const auto start = static_cast<std::uint32_t>(textBytes_.size());
    if (text.empty()) return start;

    if (recentTexts_.size() < kMostRecentTexts && Count() >= recentTexts_.size() * kNodesPerRecentText)
        recentTexts_.assign(std::max(kFirstRecentTexts, recentTexts_.size() * 2), 0);
    NodeIndex& recent = recentTexts_[std::hash<std::string_view>{}(text) & (recentTexts_.size() - 1)];
    if (recent != 0) {
        const NodeIndex earlier = recent - 1;
        if (textLength_[earlier] == text.size() &&
            std::memcmp(textBytes_.data() + textStart_[earlier], text.data(), text.size()) == 0)
            return textStart_[earlier];
    }
    textBytes_.insert(textBytes_.end(), text.begin(), text.end());
    recent = static_cast<NodeIndex>(Count()) + 1; // the node about to be added
    return start;
}

std::size_t OutlineStore::Count() const { return parent_.size(); }

void OutlineStore::CheckNode(NodeIndex node) const {
    if (node >= Count()) ThrowInvalidIndex();
}

void OutlineStore::CheckSealed() const {
    if (!sealed_) throw PellomarError("The outline is still being built; it can be browsed once it is complete");
}

std::string_view OutlineStore::Text(NodeIndex node) const {
    CheckNode(node);
    const std::uint32_t start = textStart_[node];
    std::size_t length = textLength_[node];
    if (length == kLongText) {
        std::uint32_t longLength = 0;
        std::memcpy(&longLength, textBytes_.data() + start - kLengthPrefix, kLengthPrefix);
        length = longLength;
    }
    return {textBytes_.data() + start, length};
}

OutlineStore::NodeIndex OutlineStore::Parent(NodeIndex node) const {
    CheckNode(node);
    return parent_[node];
}

void OutlineStore::Seal() {
    if (sealed_) return;
    const std::size_t count = Count();
    try {
        // The growth slack and the adding helpers are not needed any more.
        textStart_.shrink_to_fit();
        textLength_.shrink_to_fit();
        parent_.shrink_to_fit();
        textBytes_.shrink_to_fit();
        Release(recentTexts_);

        // First the child counts, kept in slot until each node's own slot is known.
        std::vector<std::uint32_t> slot(count, 0);
        std::size_t withChildren = 0;
        for (std::size_t i = 1; i < count; ++i)
            if (slot[parent_[i]]++ == 0) ++withChildren;
        std::vector<NodeIndex> blocks(count - (count > 0 ? 1 : 0) + withChildren);

        // Then one pass in pre-order: a block is laid out when its node is
        // reached, and its children fill it in order as they come. The open
        // blocks are those of the path to the current node.
        struct OpenBlock {
            NodeIndex node;
            std::uint32_t next;
        };
        std::vector<OpenBlock> open;
        std::uint32_t nextBlock = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t children = slot[i];
            if (i == 0) {
                slot[i] = kNoNode;
            } else {
                const NodeIndex parent = parent_[i];
                while (open.back().node != parent) open.pop_back();
                const std::uint32_t mine = open.back().next++;
                blocks[mine] = static_cast<NodeIndex>(i);
                slot[i] = mine;
            }
            if (children > 0) {
                blocks[nextBlock] = children;
                open.push_back({static_cast<NodeIndex>(i), nextBlock + 1});
                nextBlock += children + 1;
            }
        }
        assert(nextBlock == blocks.size());
        slot_ = std::move(slot);
        childSlots_ = std::move(blocks);
        sealed_ = true;
    } catch (const std::bad_alloc&) {
        throw PellomarError("Out of memory");
    }
}

bool OutlineStore::Sealed() const { return sealed_; }

std::uint32_t OutlineStore::ChildCount(NodeIndex node) const {
    CheckSealed();
    CheckNode(node);
    const std::size_t next = std::size_t{node} + 1;
    if (next >= Count() || parent_[next] != node) return 0;
    return childSlots_[slot_[next] - 1];
}

OutlineStore::NodeIndex OutlineStore::Child(NodeIndex parent, std::uint32_t row) const {
    if (row >= ChildCount(parent)) ThrowInvalidIndex();
    return childSlots_[slot_[parent + 1] + row];
}

std::uint32_t OutlineStore::Row(NodeIndex node) const {
    CheckSealed();
    CheckNode(node);
    if (node == 0) return 0;
    return slot_[node] - slot_[parent_[node] + 1];
}

OutlineStore::NodeIndex OutlineStore::NodeAt(std::int64_t index) const {
    if (index < 0 || static_cast<std::uint64_t>(index) >= Count()) ThrowInvalidIndex();
    return static_cast<NodeIndex>(index);
}

std::size_t OutlineStore::MemoryBytes() const {
    return CapacityBytes(textStart_) + CapacityBytes(textLength_) + CapacityBytes(parent_) +
           CapacityBytes(textBytes_) + CapacityBytes(path_) + CapacityBytes(recentTexts_) +
           CapacityBytes(slot_) + CapacityBytes(childSlots_);
}
