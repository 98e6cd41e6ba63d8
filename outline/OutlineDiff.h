#pragma once
// The structural difference of two outlines. Lines are matched by their
// place, as the outline's layout (OutlineLayout.h) gives it from the rows: a
// line below the root by its row (the layout's line), an element by its
// index, a field by its row in the element's layout, an animation's keyframe,
// group and word by their rows, and a line of the mesh tree by the group it
// shows ("Mesh 00" before all of them). So a value that changed shows as one
// changed line, and lines that only moved within the file (the keyframes of
// a rebuild) show nothing. The report names a line by its path of labels (a
// line's label is its text up to the first ':', or the whole text), with the
// position among the siblings of one label where labels repeat.
#include "OutlineMeasure.h"
#include "OutlineStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct TWad;

// One difference. Its texts are views into the differ and the outlines,
// valid only while the report runs. The path is told relative to the
// previous change's as well, so that a report need not copy it: in a mesh
// tree nested ten thousand deep, each path is the previous one and a label.
struct OutlineChange {
    enum Kind { Changed, OnlyInFirst, OnlyInSecond } kind = Changed;
    std::string_view path;    // labels of the line's ancestors, joined by " > " ("" for the root)
    std::string_view first;   // the line in the first outline (empty for OnlyInSecond)
    std::string_view second;  // the line in the second outline (empty for OnlyInFirst)
    std::uint64_t lines = 1;  // for a subtree on one side only: its line count
    std::uint32_t depth = 0;  // labels in `path`
    std::uint32_t shared = 0; // leading labels of `path` that the previous change's path has too (0 for the first)
    std::string_view newLabels; // the labels of `path` after the shared ones, joined by " > "
};

// What comparing two outlines takes beside the outlines, worked out from
// their measures before either is built: an upper bound of the report's
// text as pellomar-cli writes it (each line of either side at most once,
// each label of a path at most once, a hunk heading per change), and of
// the differ's memory.
struct OutlineDiffNeed {
    std::uint64_t OutputBytes = 0;
    std::uint64_t MemoryBytes = 0;
};
OutlineDiffNeed MeasureOutlineDiff(const OutlineNeed& first, const OutlineNeed& second);

// The label that names a line in a change's path.
std::string_view OutlineLabel(std::string_view text);

// Calls `report` for every difference, in the first outline's pre-order (a
// subtree of the second alone after its parent's matched children). A
// subtree on one side only is reported once, at its top line. Returns the
// number of differences. Each outline must be the sealed outline (full or
// quick-load) of the record beside it, which says which group each line of
// its mesh tree shows. Linear in the lines of both outlines; no recursion,
// so a mesh tree nested a million deep costs no stack.
std::uint64_t DiffOutlines(const OutlineStore& first, const TWad& firstWad, const OutlineStore& second,
                           const TWad& secondWad, const std::function<void(const OutlineChange&)>& report);
