#pragma once
// How deep below a line a view can open without showing more than a given
// number of lines. Counted level by level from the sealed store, and only as
// far as the limit reaches, so the work stays near the limit however large
// the subtree is.
#include "OutlineStore.h"

#include <cstddef>

struct SubtreeLevels {
    // Levels of descendants to show: 1 shows the node's children (the node
    // itself opened), 2 also their children, and so on. At least 1.
    int Levels = 1;
    // True when those levels are all there is below the node.
    bool All = true;
    // Lines shown below the node when that many levels are open.
    std::size_t Lines = 0;
};

// The most levels below `node` that show at most `lineLimit` lines, but at
// least one level (the node's own children) whatever their number.
SubtreeLevels LevelsToOpen(const OutlineStore& store, OutlineStore::NodeIndex node, std::size_t lineLimit);
