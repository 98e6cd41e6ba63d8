/*
 * Finds how many whole levels below a node can be opened within a line limit, going down breadth
 * first and adding up each level's lines before gathering its nodes.
 */
#include "SubtreeLevels.h"

#include <vector>

namespace {
using NodeIndex = OutlineStore::NodeIndex;

bool AnyChildHasChildren(const OutlineStore& store, NodeIndex node) {
    const std::uint32_t children = store.ChildCount(node);
    for (std::uint32_t row = 0; row < children; ++row)
        if (store.ChildCount(store.Child(node, row)) > 0) return true;
    return false;
}
} // namespace

SubtreeLevels LevelsToOpen(const OutlineStore& store, NodeIndex node, std::size_t lineLimit) {
    SubtreeLevels result{0, true, 0};
    std::vector<NodeIndex> level{node}; // the nodes `result.Levels` levels below `node`
    for (;;) {
        std::size_t next = 0;
        // Counting first means that a level which does not fit is never collected.
        for (NodeIndex n : level) next += store.ChildCount(n);
        if (next == 0) break;
        // The first level is taken whatever its size. With a limit of 10 and levels of 4 and 7
        // lines, 4 + 7 = 11 is too many, so Levels stays 1.
        if (result.Levels > 0 && result.Lines + next > lineLimit) {
            result.All = false;
            break;
        }
        result.Lines += next;
        ++result.Levels;
        if (result.Lines > lineLimit) {
            // Only the node's own children, too many to look at level by level.
            result.All = !AnyChildHasChildren(store, node);
            break;
        }
        std::vector<NodeIndex> below;
        below.reserve(next);
        for (NodeIndex n : level) {
            const std::uint32_t children = store.ChildCount(n);
            for (std::uint32_t row = 0; row < children; ++row) below.push_back(store.Child(n, row));
        }
        level.swap(below);
    }
    if (result.Levels == 0) result.Levels = 1; // a leaf: opening it shows nothing
    return result;
}
