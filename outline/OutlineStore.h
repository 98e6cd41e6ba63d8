#pragma once
// The outline: a read-only tree of text lines, held compactly enough for a
// few million nodes. Its shape is an OutlineTree (8 bytes per node, and a
// small index once sealed), its texts sit in a TextPool, each node's label
// being the handle of its text. Nodes are only ever appended below a node on
// the path from the root to the node added last, so the order of addition is
// the pre-order: a node's pre-order index is its position here. There is no
// object on the heap per node.
//
// Cost of each question:
//   Count, Text, Parent, DeepestLevel, LongestText, NodeAt   O(1), at any time
//   ChildCount, Child, Row                                   O(1), once sealed
//   Depth                                                    O(depth of the node)
// A walk over all nodes in index order is the pre-order; a node's depth is
// then the length of the chain of ancestors kept on the way (see the dump).
#include "OutlineTree.h"
#include "TextPool.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class OutlineStore {
public:
    using NodeIndex = OutlineTree::NodeIndex;
    static constexpr NodeIndex kNoNode = OutlineTree::kNoNode;
    static constexpr std::size_t kDefaultNodeLimit = OutlineTree::kDefaultNodeLimit;
    static constexpr std::size_t kMaxNodeLimit = OutlineTree::kMaxNodeLimit;

    // Removes every node and gives back all memory.
    void Clear();
    // Removes every node but keeps the memory for the next outline, which so
    // need not get it fresh from the system; the next Seal() gives back what
    // that outline leaves unused.
    void Restart();

    // Adds the one top-level node; the store must be empty.
    NodeIndex AddRoot(std::string_view text);
    // Adds `text` as the last child of `parent`, which must lie on the path
    // from the root to the node added last. A failed addition adds nothing;
    // the errors are those of OutlineTree::AddChild and TextPool::Add.
    NodeIndex AddChild(NodeIndex parent, std::string_view text);

    std::size_t Count() const { return tree_.Count(); }
    bool Empty() const { return tree_.Empty(); }
    std::string_view Text(NodeIndex node) const { return texts_.Text(tree_.Label(node)); }
    // Gives an existing line a new text, the shape staying as it is: the line
    // of a value an edit changed. The old text stays in the pool unused.
    void SetText(NodeIndex node, std::string_view text) { tree_.Relabel(node, texts_.Add(text)); }
    NodeIndex Parent(NodeIndex node) const { return tree_.Parent(node); } // kNoNode for the root
    // The number of ancestors: 0 for the root.
    std::uint32_t Depth(NodeIndex node) const { return tree_.Depth(node); }
    // Recorded while adding, since the store was last emptied: the greatest
    // depth of a node, and the length of the longest text.
    std::uint32_t DeepestLevel() const { return tree_.DeepestLevel(); }
    std::size_t LongestText() const { return texts_.LongestText(); }

    // Navigation by row, in constant time. Valid once Seal() has run after the
    // last addition (the builder seals at the end of every build, also a failed
    // one), before which they throw std::logic_error; for a node or row that
    // does not exist, PellomarError("Invalid index"). Everything else works at any time.
    void Seal();
    bool Sealed() const { return tree_.Sealed(); }
    std::uint32_t ChildCount(NodeIndex node) const { return tree_.ChildCount(node); }
    NodeIndex Child(NodeIndex parent, std::uint32_t row) const { return tree_.Child(parent, row); }
    std::uint32_t Row(NodeIndex node) const { return tree_.Row(node); } // position among its parent's children

    // The node at a pre-order index; throws PellomarError("Invalid index") when out of range.
    NodeIndex NodeAt(std::int64_t index) const { return tree_.NodeAt(index); }

    // Bytes held by the tree and the texts (capacity, not size).
    std::size_t MemoryBytes() const { return tree_.MemoryBytes() + texts_.MemoryBytes(); }

    // Makes every later Seal() keep the room the outline leaves unused, for
    // a store that serves one outline after another, each dropped once
    // looked at (a fuzz target's): the next outline then need not get that
    // room back from the system, which under AddressSanitizer means fresh
    // mappings for every outline. Its MemoryBytes() counts that room too.
    void KeepRoomWhenSealed() { sealTrim_ = OutlineTree::SealTrim::KeepRoom; }
    // What MemoryBytes() is after a Seal() that gives back the unused room:
    // the memory the outline itself needs, whichever way the store seals.
    std::size_t TrimmedMemoryBytes() const { return tree_.TrimmedMemoryBytes() + texts_.TrimmedMemoryBytes(); }

    // The most nodes an outline may have before adding refuses with an error
    // that calls the WAD damaged: the guard against a file whose counts would
    // make the outline exhaust memory. At most kMaxNodeLimit.
    void SetNodeLimit(std::size_t limit) { tree_.SetNodeLimit(limit); }
    std::size_t NodeLimit() const { return tree_.NodeLimit(); }

private:
    OutlineTree tree_;
    TextPool texts_;
    OutlineTree::SealTrim sealTrim_ = OutlineTree::SealTrim::GiveBackRoom;
};
