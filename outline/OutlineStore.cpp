#include "OutlineStore.h"

#include "wad/PellomarError.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr std::uint8_t kLongText = 0xFF;
constexpr std::size_t kLengthPrefix = sizeof(std::uint32_t);
constexpr std::uint32_t kBranchyParent = 0x80000000u; // fits: at most kMaxNodeLimit nodes

// The cache of recent texts starts small and grows with the outline, one
// entry per few nodes, up to 2^16 entries (512 KiB): it catches the lines
// that keyframes and sections repeat while staying in the processor's cache.
constexpr std::size_t kFirstRecentTexts = 1024;
constexpr std::size_t kMostRecentTexts = std::size_t{1} << 14;
constexpr std::size_t kNodesPerRecentText = 4;

template <typename T>
void Release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

template <typename T>
std::size_t CapacityBytes(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

std::uint64_t Load64(const char* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint32_t Load32(const char* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A fast 64-bit hash of a short text, read eight bytes at a time (the last
// word overlapping the one before): outline lines are a few dozen bytes, so
// a general-purpose byte hash would spend more time on setup than on mixing.
std::uint64_t HashText(std::string_view text) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
    const char* p = text.data();
    const std::size_t size = text.size();
    std::uint64_t h = size * kMultiplier;
    const auto mix = [&h](std::uint64_t word) {
        h = (h ^ word) * kMultiplier;
        h ^= h >> 29;
    };
    if (size >= 8) {
        for (std::size_t i = 0; i + 8 < size; i += 8) mix(Load64(p + i));
        mix(Load64(p + size - 8));
    } else if (size >= 4) {
        mix((std::uint64_t{Load32(p)} << 32) | Load32(p + size - 4));
    } else if (size > 0) {
        mix((std::uint64_t{static_cast<std::uint8_t>(p[0])} << 16) |
            (std::uint64_t{static_cast<std::uint8_t>(p[size / 2])} << 8) | static_cast<std::uint8_t>(p[size - 1]));
    }
    h *= kMultiplier;
    return h ^ (h >> 32);
}

[[noreturn]] void ThrowInvalidIndex() { throw PellomarError("Invalid index"); }

} // namespace

void OutlineStore::Clear() {
    nodes_.Clear();
    texts_.Clear();
    Release(recentTexts_);
    ReleaseChildIndex();
}

void OutlineStore::ReleaseChildIndex() {
    Release(row_);
    Release(childSlots_);
    sealed_ = false;
}

void OutlineStore::SetNodeLimit(std::size_t limit) { nodeLimit_ = std::min(limit, kMaxNodeLimit); }

OutlineStore::NodeIndex OutlineStore::AddRoot(std::string_view text) {
    if (!Empty()) throw PellomarError("The outline already has its top line; clear it before adding another");
    return Append(kNoNode, text);
}

OutlineStore::NodeIndex OutlineStore::AddChild(NodeIndex parent, std::string_view text) {
    if (parent >= Count())
        throw PellomarError("Cannot add an outline line below line " + std::to_string(parent) +
                            ": the outline has only " + std::to_string(Count()) + " lines");
    // The parent must be the node added last or one of its ancestors. A
    // parent always precedes its children, so climbing from the last node
    // stops at the parent or passes below it. Over a whole build the climb
    // costs no more steps than the nodes it leaves behind for good.
    NodeIndex onPath = static_cast<NodeIndex>(Count() - 1);
    while (onPath > parent) onPath = nodes_[onPath].parent;
    if (onPath != parent)
        throw PellomarError("Cannot add an outline line below line " + std::to_string(parent) +
                            ": lines can only be added below the path to the line added last");
    return Append(parent, text);
}

OutlineStore::NodeIndex OutlineStore::Append(NodeIndex parent, std::string_view text) {
    if (Count() >= nodeLimit_)
        throw PellomarError("The outline would have more than " + std::to_string(nodeLimit_) +
                            " lines; the WAD is probably damaged");
    const auto node = static_cast<NodeIndex>(Count());
    try {
        // Everything that can fail comes first and leaves the nodes as they were.
        nodes_.MakeRoom();
        const std::uint32_t start = StoreText(text);
        if (sealed_) ReleaseChildIndex();
        nodes_.PushBack({parent, start});
    } catch (const std::bad_alloc&) {
        throw PellomarError("Out of memory");
    }
    return node;
}

std::uint32_t OutlineStore::StoreText(std::string_view text) {
    if (text.size() >= kLongText) return AppendText(text); // too rare and too long to look up

    if (recentTexts_.size() < kMostRecentTexts && Count() >= recentTexts_.size() * kNodesPerRecentText)
        recentTexts_.assign(std::max(kFirstRecentTexts, recentTexts_.size() * 2), RecentText{0, 0});
    const std::uint64_t hash = HashText(text);
    RecentText& recent = recentTexts_[hash & (recentTexts_.size() - 1)];
    const auto fingerprint = static_cast<std::uint32_t>(hash >> 32);
    if (recent.start != 0 && recent.fingerprint == fingerprint) {
        const char* earlier = texts_.At(recent.start);
        if (static_cast<std::uint8_t>(earlier[-1]) == text.size() && std::memcmp(earlier, text.data(), text.size()) == 0)
            return recent.start;
    }
    const std::uint32_t start = AppendText(text);
    recent = {start, fingerprint};
    return start;
}

// Appends the length byte (and for a long text the length word before it)
// and the text; all or nothing.
std::uint32_t OutlineStore::AppendText(std::string_view text) {
    const bool isLong = text.size() >= kLongText;
    if (!texts_.MakeRoom(text.size() + 1 + (isLong ? kLengthPrefix : 0)))
        throw PellomarError("The outline's text would take more than 4 GiB; the WAD is probably damaged");
    if (isLong) {
        const auto length = static_cast<std::uint32_t>(text.size());
        texts_.Append(&length, kLengthPrefix);
    }
    const char lengthByte = static_cast<char>(std::min<std::size_t>(text.size(), kLongText));
    texts_.Append(&lengthByte, 1);
    return texts_.Append(text.data(), text.size());
}

std::size_t OutlineStore::Count() const { return nodes_.Size(); }

void OutlineStore::CheckNode(NodeIndex node) const {
    if (node >= Count()) ThrowInvalidIndex();
}

void OutlineStore::CheckSealed() const {
    if (!sealed_) throw PellomarError("The outline is still being built; it can be browsed once it is complete");
}

std::string_view OutlineStore::Text(NodeIndex node) const {
    CheckNode(node);
    const char* text = texts_.At(nodes_[node].textStart);
    std::size_t length = static_cast<std::uint8_t>(text[-1]);
    if (length == kLongText) length = Load32(text - 1 - kLengthPrefix);
    return {text, length};
}

OutlineStore::NodeIndex OutlineStore::Parent(NodeIndex node) const {
    CheckNode(node);
    return nodes_[node].parent;
}

void OutlineStore::Seal() {
    if (sealed_) return;
    const std::size_t count = Count();
    try {
        // The growth slack and the adding helpers are not needed any more.
        nodes_.Trim();
        texts_.Trim();
        Release(recentTexts_);

        // First pass: every node's row. A first child's entry keeps its
        // parent's child count instead, and the mark of a branchy parent is
        // set as soon as one of its children gets a child of its own.
        std::vector<std::uint32_t> row(count, 0);
        for (std::size_t i = 1; i < count; ++i) {
            const NodeIndex parent = nodes_[i].parent;
            if (i == std::size_t{parent} + 1) {
                row[i] = 1;
                if (parent != 0) row[std::size_t{nodes_[parent].parent} + 1] |= kBranchyParent;
            } else {
                row[i] = row[parent + 1]++ & ~kBranchyParent;
            }
        }
        // Then the blocks of the branchy parents, laid out in pre-order; a
        // block is filled by its parent's later children as they come.
        std::size_t blockSlots = 0;
        for (std::size_t i = 1; i < count; ++i)
            if (nodes_[i].parent + 1 == i && (row[i] & kBranchyParent) != 0) blockSlots += row[i] & ~kBranchyParent;
        std::vector<NodeIndex> blocks(blockSlots);
        std::uint32_t nextBlock = 0;
        for (std::size_t i = 1; i < count; ++i) {
            const NodeIndex parent = nodes_[i].parent;
            std::uint32_t& parentInfo = row[parent + 1];
            if ((parentInfo & kBranchyParent) == 0) continue;
            if (i == std::size_t{parent} + 1) {
                const std::uint32_t children = parentInfo & ~kBranchyParent;
                blocks[nextBlock] = children;
                parentInfo = kBranchyParent | nextBlock;
                nextBlock += children;
            } else {
                blocks[(parentInfo & ~kBranchyParent) + row[i]] = static_cast<NodeIndex>(i);
            }
        }
        row_ = std::move(row);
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
    const std::size_t first = std::size_t{node} + 1;
    if (first >= Count() || nodes_[first].parent != node) return 0;
    const std::uint32_t info = row_[first];
    return (info & kBranchyParent) != 0 ? childSlots_[info & ~kBranchyParent] : info;
}

OutlineStore::NodeIndex OutlineStore::Child(NodeIndex parent, std::uint32_t row) const {
    if (row >= ChildCount(parent)) ThrowInvalidIndex();
    if (row == 0) return parent + 1;
    const std::uint32_t info = row_[parent + 1];
    return (info & kBranchyParent) != 0 ? childSlots_[(info & ~kBranchyParent) + row] : parent + 1 + row;
}

std::uint32_t OutlineStore::Row(NodeIndex node) const {
    CheckSealed();
    CheckNode(node);
    if (node == 0 || nodes_[node].parent + 1 == node) return 0;
    return row_[node];
}

OutlineStore::NodeIndex OutlineStore::NodeAt(std::int64_t index) const {
    if (index < 0 || static_cast<std::uint64_t>(index) >= Count()) ThrowInvalidIndex();
    return static_cast<NodeIndex>(index);
}

std::size_t OutlineStore::MemoryBytes() const {
    return nodes_.MemoryBytes() + texts_.MemoryBytes() + CapacityBytes(recentTexts_) + CapacityBytes(row_) +
           CapacityBytes(childSlots_);
}
