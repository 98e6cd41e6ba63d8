#pragma once
// The outline: a read-only tree of text lines, held compactly enough for a
// few million nodes. Nodes are only ever appended below a node on the path
// from the root to the node added last, so the order of addition is the
// pre-order: a node's pre-order index is its position here. There is no
// object per node: a few parallel arrays of 32-bit indexes and one text buffer.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class OutlineStore {
public:
    using NodeIndex = std::uint32_t;
    static constexpr NodeIndex kNoNode = 0xFFFFFFFFu;
    static constexpr std::size_t kDefaultNodeLimit = 100'000'000;
    static constexpr std::size_t kMaxNodeLimit = 0x7FFFFFFF; // keeps Seal()'s positions in 32 bits

    // Removes every node.
    void Clear();

    // Adds the one top-level node; the store must be empty.
    NodeIndex AddRoot(std::string_view text);
    // Adds `text` as the last child of `parent`, which must lie on the path
    // from the root to the node added last.
    NodeIndex AddChild(NodeIndex parent, std::string_view text);

    std::size_t Count() const;
    bool Empty() const { return Count() == 0; }
    std::string_view Text(NodeIndex node) const;
    NodeIndex Parent(NodeIndex node) const; // kNoNode for the root

    // Navigation by row, in constant time. Valid once Seal() has run after the
    // last addition (the builder seals at the end of every build, also a failed one);
    // before that, and for a node or row that does not exist, they throw PellomarError.
    // Text, Parent and NodeAt work at any time.
    void Seal();
    bool Sealed() const;
    std::uint32_t ChildCount(NodeIndex node) const;
    NodeIndex Child(NodeIndex parent, std::uint32_t row) const;
    std::uint32_t Row(NodeIndex node) const; // position among its parent's children

    // The node at a pre-order index; throws PellomarError("Invalid index") when out of range.
    NodeIndex NodeAt(std::int64_t index) const;

    // Bytes held by the store's arrays and text buffer (capacity, not size).
    std::size_t MemoryBytes() const;

    // The most nodes an outline may have before adding refuses with an error
    // that calls the WAD damaged: the guard against a file whose counts would
    // make the outline exhaust memory. At most kMaxNodeLimit.
    void SetNodeLimit(std::size_t limit);
    std::size_t NodeLimit() const { return nodeLimit_; }

private:
    // Adds the node below `parent`, keeping the first `pathKept` entries of the path.
    NodeIndex Append(NodeIndex parent, std::string_view text, std::size_t pathKept);
    std::uint32_t StoreText(std::string_view text);
    void CheckNode(NodeIndex node) const;
    void CheckSealed() const;
    void ReleaseChildIndex();

    // Per node, in pre-order. A text is textLength_ bytes at textStart_ in
    // textBytes_; identical short texts share their bytes. A length of
    // kLongText means the length is kept in the four bytes before the text.
    std::vector<std::uint32_t> textStart_;
    std::vector<std::uint8_t> textLength_;
    std::vector<NodeIndex> parent_;
    std::vector<char> textBytes_;

    // The path from the root to the node added last: the only nodes that
    // AddChild accepts as a parent.
    std::vector<NodeIndex> path_;

    // Recently stored short texts by hash (node index + 1; 0 = empty): a
    // lossy cache that lets repeated lines ("BoundingBox", common rotations)
    // share their bytes. Only used while adding; released by Seal().
    std::vector<NodeIndex> recentTexts_;

    // Built by Seal(). childSlots_ holds, for every node with children, a
    // block [child count, first child, second child, ...]; slot_[n] is the
    // position of n in its parent's block. A node's first child is always the
    // next node in pre-order, so its block starts just before slot_[n + 1].
    std::vector<std::uint32_t> slot_;
    std::vector<NodeIndex> childSlots_;
    bool sealed_ = false;

    std::size_t nodeLimit_ = kDefaultNodeLimit;
};
