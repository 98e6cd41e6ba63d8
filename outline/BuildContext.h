#pragma once
// What the parts of one outline build share: the record being listed and
// repaired, the store being filled, the window's counters, the platform, the
// table of nodes that new lines hang below, and the line being composed.
#include "LineCompose.h"
#include "LineText.h"
#include "OutlineBuilder.h"
#include "OutlineStore.h"

#include "wad/Wad.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct BuildContext {
    using NodeIndex = OutlineStore::NodeIndex;

    // Entry 0 is the root, entry 1 the header of the section being listed,
    // entries 2 and up the element and its parts; the mesh tree uses entries
    // 1 and up as nesting levels, growing the table as deep as it nests.
    static constexpr std::size_t kInitialLevels = 101;

    BuildContext(TWad& w, OutlineStore& s, OutlineCounters& c, OutlinePlatform& p)
        : wad(w), store(s), counters(c), platform(p), LevelNodes(kInitialLevels, OutlineStore::kNoNode) {}

    TWad& wad;
    OutlineStore& store;
    OutlineCounters& counters;
    OutlinePlatform& platform;
    std::vector<NodeIndex> LevelNodes;
    LineText line;
    bool focusNodeAdded = false; // "Mesh 00" was added and FocusNodeIndex names it
    bool repairs = true;         // the three repairs are written into the record

    void Pump() { PumpMessages(counters, platform); }
    void QuickFix() { CountQuickFix(counters, platform); }
    // Every repair written into the record, counted or not.
    void Repaired() { ++counters.RepairsWritten; }

    NodeIndex Level(std::size_t entry) const { return LevelNodes[entry]; }
    void SetLevel(std::size_t entry, NodeIndex node) {
        if (entry >= LevelNodes.size()) LevelNodes.resize(entry + 1, OutlineStore::kNoNode);
        LevelNodes[entry] = node;
    }

    NodeIndex AddRoot(std::string_view text) { return store.AddRoot(text); }
    // Adds the line composed in `line` below `parent`.
    NodeIndex AddLine(NodeIndex parent) { return AddText(parent, line.View()); }
    // Adds a fixed text below `parent`; leaves `line` alone.
    NodeIndex AddText(NodeIndex parent, std::string_view text) { return store.AddChild(parent, text); }
    // Adds "<label><value in decimal>" below `parent`.
    NodeIndex AddField(NodeIndex parent, std::string_view label, std::int64_t value) {
        ComposeValueLine(line, label, value);
        return AddLine(parent);
    }
};

// How many elements of a section the outline walks: its count, which the
// build has found in step with the array before it began (wad/RecordInvariants.h).
template <class Array>
std::int64_t ListedCount(std::int32_t count, [[maybe_unused]] const Array& array) {
    assert(count >= 0 && static_cast<std::size_t>(count) == array.size());
    return count;
}
