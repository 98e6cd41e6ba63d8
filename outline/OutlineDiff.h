#pragma once
// The structural difference of two outlines. Lines are matched by their path
// in the tree: the chain of labels from the root (a line's label is its text
// up to the first ':', or the whole text), and for siblings of one label,
// their position among them. So a value that changed shows as one changed
// line, and lines that only moved within the file (the keyframes of a
// rebuild) show nothing.
#include "OutlineStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct OutlineChange {
    enum Kind { Changed, OnlyInFirst, OnlyInSecond } kind = Changed;
    std::string path;         // labels of the line's ancestors, joined by " > " ("" for the root)
    std::string_view first;   // the line in the first outline (empty for OnlyInSecond)
    std::string_view second;  // the line in the second outline (empty for OnlyInFirst)
    std::uint64_t lines = 1;  // for a subtree on one side only: its line count
};

// The label that matches a line with its counterpart.
std::string_view OutlineLabel(std::string_view text);

// Calls `report` for every difference, in the first outline's pre-order (a
// subtree of the second alone after its parent's matched children). A
// subtree on one side only is reported once, at its top line. Returns the
// number of differences. Linear in the lines of both outlines; no recursion,
// so a mesh tree nested a million deep costs no stack.
std::uint64_t DiffOutlines(const OutlineStore& first, const OutlineStore& second,
                           const std::function<void(const OutlineChange&)>& report);
