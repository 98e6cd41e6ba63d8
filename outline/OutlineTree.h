#pragma once
// The shape of the outline: which node hangs below which, for a few million
// nodes, in 8 bytes per node and, once sealed, a small index that answers
// every navigation question in constant time. Each node also carries one
// 32-bit label that the tree does not interpret (the store puts the handle of
// the node's text there).
//
// Nodes are only ever appended below a node on the path from the root to the
// node added last, so the order of addition is the pre-order and a node is
// named by its position in it (its NodeIndex).
//
// Cost of each question:
//   Count, Label, Parent, DeepestLevel, NodeAt           O(1), at any time
//   ChildCount, Child, Row                               O(1), once sealed
//   Depth                                                O(depth of the node)
//   AddRoot, AddChild                                    O(1) amortised
//   Seal                                                 O(nodes)
//
// The encoding. Per node, in pre-order, two 32-bit fields: `parent` and
// `label`. The parent of a first child is the node just before it, so a
// first child's parent field is free to describe that parent instead: it
// holds kFirstChild, the parent's child count, and kBranchyParent once one of
// the parent's children has children of its own. Every other node's parent
// field is its parent's index. The root's is kNoNode.
//
// A parent that is not branchy is "flat": its children follow it one after
// the other, so child r is node p + 1 + r, and a child c's row is c - p - 1.
// A branchy parent's later children lie further apart. Seal() gives each
// branchy parent a block in `childSlots_`, [child count, child 1, child 2,
// ...] (child 0 is always p + 1), and puts the block's start where the count
// was; the row of each branchy parent's later child goes to `keptRows_`, in
// pre-order, and a set bit per such child in `kept_` finds its entry in
// constant time (a rank).
//
// A worked example, six nodes (labels are text handles, see TextPool.h):
//
//   node  text          parent field while adding  after Seal()       label
//   0     WAD           kNoNode                    kNoNode            1
//   1       # Frames: 2 kFirstChild|kBranchy|1     kFirstChild|kBranchy|0   5
//   2         Frame 00  kFirstChild|kBranchy|2     kFirstChild|kBranchy|1  17
//   3           X1: 5   kFirstChild|2              kFirstChild|2     26
//   4           X2: 7   2                          2                 32
//   5         Frame 01  1                          1                 38
//
// Node 1's field describes the root (one child; branchy, since that child
// has children), node 2's describes node 1 (two children, branchy) and node
// 3's node 2 (two children, flat: Child(2, 1) is 2 + 1 + 1 = 4 and Row(4) is
// 4 - 2 - 1 = 1). Sealing lays out the blocks of the two branchy parents in
// pre-order, childSlots_ = [1 | 2, 5]: the root's block at 0 holds its count,
// node 1's block at 1 its count and its child at row 1, node 5. Node 5 is the
// one later child of a branchy parent, so keptRows_ = [1] and kept_ has bit
// 5 set: Row(5) = keptRows_[rank of 5] = keptRows_[0] = 1.
//
// Storage. The nodes sit in chunks that never move, so growing copies
// nothing; the index is built in one pass by Seal() and dropped by the next
// addition (which gives the branchy parents their counts back).
#include "ChunkedStorage.h"
#include "RankedBits.h"

#include "wad/PellomarError.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

class OutlineTree {
public:
    using NodeIndex = std::uint32_t;
    static constexpr NodeIndex kNoNode = 0xFFFFFFFFu;
    static constexpr std::size_t kDefaultNodeLimit = 100'000'000;
    static constexpr std::size_t kMaxNodeLimit = 0x3FFFFFFF; // counts and positions fit in 30 bits

    // Removes every node and gives back all memory.
    void Clear();
    // Removes every node but keeps the memory for the next tree; the next
    // Seal() gives back what that tree leaves unused.
    void Restart();

    // Adds the one top-level node; the tree must be empty. `makeLabel()` is
    // called once the node is sure to be added, and gives its label; if it
    // throws, the tree stays as it was. Adding throws std::logic_error when
    // the caller breaks these rules (a fault of the code), PellomarError past
    // the node limit (a damaged file), and lets std::bad_alloc pass.
    template <class MakeLabel>
    NodeIndex AddRoot(MakeLabel makeLabel);
    // Adds a node as the last child of `parent`, which must lie on the path
    // from the root to the node added last; `makeLabel` as for AddRoot.
    template <class MakeLabel>
    NodeIndex AddChild(NodeIndex parent, MakeLabel makeLabel);

    std::size_t Count() const { return nodes_.Size(); }
    bool Empty() const { return Count() == 0; }
    std::uint32_t Label(NodeIndex node) const;
    // Gives an existing node another label (an edited value's line).
    void Relabel(NodeIndex node, std::uint32_t label);
    NodeIndex Parent(NodeIndex node) const; // kNoNode for the root
    // The number of ancestors: 0 for the root.
    std::uint32_t Depth(NodeIndex node) const;
    // The greatest depth of any node added since the tree was last emptied.
    std::uint32_t DeepestLevel() const { return deepest_; }

    // Navigation by row. Valid once Seal() has run after the last addition,
    // before which they throw std::logic_error; for a node or row that does
    // not exist they throw PellomarError("Invalid index"), as every question
    // about a node does. Everything else works at any time.
    // Sealing also gives back the nodes' unused room, unless `trim` is
    // SealTrim::KeepRoom (see OutlineStore::KeepRoomWhenSealed).
    enum class SealTrim { GiveBackRoom, KeepRoom };
    void Seal(SealTrim trim = SealTrim::GiveBackRoom);
    bool Sealed() const { return sealed_; }
    std::uint32_t ChildCount(NodeIndex node) const;
    NodeIndex Child(NodeIndex parent, std::uint32_t row) const;
    std::uint32_t Row(NodeIndex node) const; // position among its parent's children

    // The node at a pre-order index; throws PellomarError("Invalid index") when out of range.
    NodeIndex NodeAt(std::int64_t index) const;

    // Bytes held by the nodes, the path and the index (capacity, not size).
    std::size_t MemoryBytes() const;
    // What MemoryBytes() is once the nodes' unused room is given back.
    std::size_t TrimmedMemoryBytes() const;

    // The most nodes the tree may have before adding refuses with an error
    // that calls the WAD damaged: the guard against a file whose counts would
    // make the outline exhaust memory. At most kMaxNodeLimit.
    void SetNodeLimit(std::size_t limit);
    std::size_t NodeLimit() const { return nodeLimit_; }

private:
    struct Node {
        std::uint32_t parent; // see above
        std::uint32_t label;
    };

    // The marks in a first child's parent field; the rest is a count or a position.
    static constexpr std::uint32_t kFirstChild = 0x80000000u;
    static constexpr std::uint32_t kBranchyParent = 0x40000000u;
    static constexpr std::uint32_t kInfoValue = 0x3FFFFFFFu; // holds kMaxNodeLimit

    [[noreturn, gnu::cold]] void ThrowParentNotOnPath(NodeIndex parent) const;
    [[noreturn, gnu::cold]] void ThrowTooManyNodes() const;
    // The depth at which `parent` lies on the path; throws when it does not.
    std::size_t PathDepthOf(NodeIndex parent) const;
    // Room for one node more at `depth`, or an error; changes nothing visible.
    void MakeRoom(std::size_t depth);
    void Link(NodeIndex parent, std::size_t depth, std::uint32_t label);
    NodeIndex ParentOf(std::size_t node) const;
    std::uint32_t ChildInfo(NodeIndex node) const; // 0 for a node without children
    void CheckNode(NodeIndex node) const;
    void CheckSealed() const;
    void ReleaseIndex();
    std::size_t IndexAndPathBytes() const;

    ChunkedArray<Node, 16> nodes_;
    // The path from the root to the node added last: path_[d] is its
    // ancestor at depth d (and path_.back() that node).
    std::vector<NodeIndex> path_;
    std::uint32_t deepest_ = 0;
    std::size_t branchySlots_ = 0;   // the size childSlots_ will need
    std::size_t branchyParents_ = 0; // blocks in childSlots_

    // Built by Seal().
    std::vector<NodeIndex> childSlots_;
    RankedBits kept_; // the nodes whose row is in keptRows_
    std::vector<std::uint32_t> keptRows_;
    bool sealed_ = false;

    std::size_t nodeLimit_ = kDefaultNodeLimit;
};

// Adding runs once per node: inline, with the rare failures out of line.
// Everything that can fail comes first and leaves the tree as it was.

template <class MakeLabel>
[[gnu::always_inline]] inline OutlineTree::NodeIndex OutlineTree::AddRoot(MakeLabel makeLabel) {
    if (!Empty()) throw std::logic_error("The outline already has its top line; clear it before adding another");
    MakeRoom(0);
    Link(kNoNode, 0, makeLabel());
    return 0;
}

template <class MakeLabel>
[[gnu::always_inline]] inline OutlineTree::NodeIndex OutlineTree::AddChild(NodeIndex parent, MakeLabel makeLabel) {
    const std::size_t depth = PathDepthOf(parent) + 1;
    MakeRoom(depth);
    const std::uint32_t label = makeLabel();
    Link(parent, depth, label);
    return static_cast<NodeIndex>(Count() - 1);
}

[[gnu::always_inline]] inline std::size_t OutlineTree::PathDepthOf(NodeIndex parent) const {
    // Nearly always the node added last (for a first child) or its parent
    // (for a sibling). Otherwise a climb down the path: every entry it passes
    // is cut off by the addition, so over a whole build the climbs take no
    // more steps than there are nodes.
    std::size_t size = path_.size();
    if (size != 0 && path_[size - 1] == parent) return size - 1;
    if (size > 1 && path_[size - 2] == parent) return size - 2;
    while (size > 0 && path_[size - 1] > parent) --size;
    if (size == 0 || path_[size - 1] != parent) ThrowParentNotOnPath(parent);
    return size - 1;
}

[[gnu::always_inline]] inline void OutlineTree::MakeRoom(std::size_t depth) {
    if (Count() >= nodeLimit_) ThrowTooManyNodes();
    nodes_.MakeRoom();
    if (depth >= path_.capacity()) path_.reserve(std::max(depth + 1, 2 * path_.capacity()));
}

// Adds the node once there is room for it; cannot fail.
[[gnu::always_inline]] inline void OutlineTree::Link(NodeIndex parent, std::size_t depth, std::uint32_t label) {
    if (sealed_) ReleaseIndex();
    const auto node = static_cast<NodeIndex>(Count());
    if (parent == kNoNode) {
        nodes_.PushBack({kNoNode, label});
    } else if (node == parent + 1) {
        nodes_.PushBack({kFirstChild | 1, label});
        if (depth >= 2) {
            // The parent now has a child, so its own parent is branchy.
            std::uint32_t& grandparent = nodes_[std::size_t{path_[depth - 2]} + 1].parent;
            if ((grandparent & kBranchyParent) == 0) {
                grandparent |= kBranchyParent;
                branchySlots_ += grandparent & kInfoValue;
                ++branchyParents_;
            }
        }
    } else {
        nodes_.PushBack({parent, label});
        std::uint32_t& siblings = nodes_[std::size_t{parent} + 1].parent;
        if ((siblings & kBranchyParent) != 0) ++branchySlots_;
        ++siblings;
    }
    path_.resize(depth);
    path_.push_back(node);
    if (depth > deepest_) deepest_ = static_cast<std::uint32_t>(depth);
}
