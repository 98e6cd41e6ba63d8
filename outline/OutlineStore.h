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
    // last addition (the builder seals at the end of every build, also a failed one).
    void Seal();
    bool Sealed() const;
    std::uint32_t ChildCount(NodeIndex node) const;
    NodeIndex Child(NodeIndex parent, std::uint32_t row) const;
    std::uint32_t Row(NodeIndex node) const; // position among its parent's children

    // The node at a pre-order index; throws PellomarError("Invalid index") when out of range.
    NodeIndex NodeAt(std::int64_t index) const;

    // Bytes held by the store's arrays and text buffer (capacity, not size).
    std::size_t MemoryBytes() const;
};
