/*
 * Answers parent, child and row queries on a pre-order tree from the parent field of each node. A
 * first child directly follows its parent, so its field, flagged kFirstChild, need not name the
 * parent and describes the parent's children instead; a later child's field holds the parent's
 * index. Until Seal that description is a child count; Seal turns the counts of parents flagged
 * kBranchyParent into positions in childSlots_ and fills kept_ and keptRows_. ChildCount, Child
 * and Row need this index, while Parent, Depth and the labels work without it. ReleaseIndex turns
 * the positions back into counts.
 */
#include "OutlineTree.h"

#include <cassert>
#include <stdexcept>
#include <string>

namespace {

// Swapping with an empty vector gives the capacity back, which clear() would not.
template <typename T>
void Release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

template <typename T>
std::size_t CapacityBytes(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

[[noreturn]] void ThrowInvalidIndex() { throw PellomarError("Invalid index"); }

} // namespace

// Adding below a node off the path is a fault of the builder, never of a file.
void OutlineTree::ThrowParentNotOnPath(NodeIndex parent) const {
    if (parent >= Count())
        throw std::logic_error("Cannot add an outline line below line " + std::to_string(parent) +
                               ": the outline has only " + std::to_string(Count()) + " lines");
    throw std::logic_error("Cannot add an outline line below line " + std::to_string(parent) +
                           ": lines can only be added below the path to the line added last");
}

void OutlineTree::ThrowTooManyNodes() const {
    throw PellomarError("The outline would have more than " + std::to_string(nodeLimit_) +
                        " lines; the WAD is probably damaged");
}

void OutlineTree::Clear() {
    Restart();
    nodes_.Clear();
}

void OutlineTree::Restart() {
    nodes_.Restart();
    Release(path_); // a few entries; kept, it would outlast a deeper outline
    deepest_ = 0;
    branchySlots_ = branchyParents_ = 0;
    Release(childSlots_);
    kept_.Release();
    Release(keptRows_);
    sealed_ = false;
}

void OutlineTree::SetNodeLimit(std::size_t limit) { nodeLimit_ = std::min(limit, kMaxNodeLimit); }

// Gives the branchy parents their child counts back, so that adding can go on.
void OutlineTree::ReleaseIndex() {
    const std::size_t count = Count();
    for (std::size_t i = 1; i < count; ++i) {
        std::uint32_t& info = nodes_[i].parent;
        // While sealed, the value is a block position and the block's first entry is the count, so
        // the fields must be restored before childSlots_ is released.
        if ((info & (kFirstChild | kBranchyParent)) == (kFirstChild | kBranchyParent))
            info = kFirstChild | kBranchyParent | childSlots_[info & kInfoValue];
    }
    Release(childSlots_);
    kept_.Release();
    Release(keptRows_);
    sealed_ = false;
}

void OutlineTree::Seal(SealTrim trim) {
    if (sealed_) return;
    const std::size_t count = Count();
    {
        if (trim == SealTrim::GiveBackRoom) nodes_.Trim(); // the growth slack is not needed any more

        // The blocks of the branchy parents, laid out in pre-order: a block
        // is placed when its parent's first child is reached and filled by the
        // parent's later children as they come, its first entry counting them.
        std::vector<NodeIndex> blocks(branchySlots_);
        // Row 0 needs no entry, as a first child is recognised by its flag, hence one row less per
        // branchy parent. Both vectors are allocated before any field is rewritten, so running out
        // of memory here leaves the child counts intact.
        std::vector<std::uint32_t> rows(branchySlots_ - branchyParents_);
        RankedBits kept;
        kept.Reset(count);
        std::uint32_t nextBlock = 0;
        std::size_t nextRow = 0;
        for (std::size_t i = 1; i < count; ++i) {
            std::uint32_t& field = nodes_[i].parent;
            if ((field & kFirstChild) != 0) {
                if ((field & kBranchyParent) == 0) continue;
                const std::uint32_t children = field & kInfoValue;
                // Entry 0 is free for the count because the first child is found at parent + 1. A
                // branchy parent 5 with children 6, 9 and 10 ends with the block {3, 9, 10}, and
                // the rows 1 and 2 are kept for nodes 9 and 10.
                blocks[nextBlock] = 1;
                field = kFirstChild | kBranchyParent | nextBlock;
                nextBlock += children;
                continue;
            }
            // The parent's first child has a lower index than this node, so its field was already
            // rewritten and holds the block position, not the count.
            const std::uint32_t parentInfo = nodes_[std::size_t{field} + 1].parent;
            if ((parentInfo & kBranchyParent) == 0) continue;
            const std::uint32_t block = parentInfo & kInfoValue;
            const std::uint32_t row = blocks[block]++;
            blocks[block + row] = static_cast<NodeIndex>(i);
            rows[nextRow++] = row;
            kept.Set(i);
        }
        assert(nextBlock == blocks.size() && nextRow == rows.size());
        kept.Index();
        childSlots_ = std::move(blocks);
        keptRows_ = std::move(rows);
        kept_ = std::move(kept);
        sealed_ = true;
    }
}

void OutlineTree::CheckNode(NodeIndex node) const {
    if (node >= Count()) ThrowInvalidIndex();
}

void OutlineTree::CheckSealed() const {
    if (!sealed_) throw std::logic_error("The outline is still being built; it can be browsed once it is complete");
}

std::uint32_t OutlineTree::Label(NodeIndex node) const {
    CheckNode(node);
    return nodes_[node].label;
}

void OutlineTree::Relabel(NodeIndex node, std::uint32_t label) {
    CheckNode(node);
    nodes_[node].label = label;
}

OutlineTree::NodeIndex OutlineTree::ParentOf(std::size_t node) const {
    if (node == 0) return kNoNode;
    const std::uint32_t parent = nodes_[node].parent;
    return (parent & kFirstChild) != 0 ? static_cast<NodeIndex>(node - 1) : parent;
}

OutlineTree::NodeIndex OutlineTree::Parent(NodeIndex node) const {
    CheckNode(node);
    return ParentOf(node);
}

std::uint32_t OutlineTree::Depth(NodeIndex node) const {
    CheckNode(node);
    std::uint32_t depth = 0;
    for (NodeIndex up = ParentOf(node); up != kNoNode; up = ParentOf(up)) ++depth;
    return depth;
}

// A node is a leaf when the node after it is not flagged as a first child. Zero can stand for
// that, since a real value has kFirstChild set.
std::uint32_t OutlineTree::ChildInfo(NodeIndex node) const {
    const std::size_t first = std::size_t{node} + 1;
    if (first >= Count()) return 0;
    const std::uint32_t info = nodes_[first].parent;
    return (info & kFirstChild) != 0 ? info : 0;
}

std::uint32_t OutlineTree::ChildCount(NodeIndex node) const {
    CheckSealed();
    CheckNode(node);
    const std::uint32_t info = ChildInfo(node);
    if (info == 0) return 0;
    return (info & kBranchyParent) != 0 ? childSlots_[info & kInfoValue] : info & kInfoValue;
}

OutlineTree::NodeIndex OutlineTree::Child(NodeIndex parent, std::uint32_t row) const {
    // ChildCount also checks that the tree is sealed and the parent exists; for a leaf it gives 0,
    // so no row passes.
    if (row >= ChildCount(parent)) ThrowInvalidIndex();
    if (row == 0) return parent + 1;
    const std::uint32_t info = ChildInfo(parent);
    // The children of a parent that is not branchy lie side by side, so row 2 below parent 5 is
    // node 8.
    return (info & kBranchyParent) != 0 ? childSlots_[(info & kInfoValue) + row] : parent + 1 + row;
}

std::uint32_t OutlineTree::Row(NodeIndex node) const {
    CheckSealed();
    CheckNode(node);
    if (node == 0 || (nodes_[node].parent & kFirstChild) != 0) return 0;
    const NodeIndex parent = nodes_[node].parent;
    if ((ChildInfo(parent) & kBranchyParent) == 0) return node - parent - 1;
    // Seal stored the rows in ascending node order, so the node's rank among the marked bits is
    // its place in keptRows_.
    return keptRows_[kept_.Rank(node)];
}

OutlineTree::NodeIndex OutlineTree::NodeAt(std::int64_t index) const {
    if (index < 0 || static_cast<std::uint64_t>(index) >= Count()) ThrowInvalidIndex();
    return static_cast<NodeIndex>(index);
}

std::size_t OutlineTree::MemoryBytes() const { return nodes_.MemoryBytes() + IndexAndPathBytes(); }

std::size_t OutlineTree::TrimmedMemoryBytes() const { return nodes_.TrimmedMemoryBytes() + IndexAndPathBytes(); }

std::size_t OutlineTree::IndexAndPathBytes() const {
    return CapacityBytes(path_) + CapacityBytes(childSlots_) + kept_.MemoryBytes() + CapacityBytes(keptRows_);
}
