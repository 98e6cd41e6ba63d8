#pragma once
// Finding lines of an outline by a piece of their text, ignoring ASCII letter
// case, over every line of the store (collapsed or not). The scan can be run
// in slices, so a caller on a GUI thread never waits for all of a large
// outline at once; the matches found so far are kept in pre-order.
#include "OutlineStore.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// True when `text` contains `folded`, a needle already lowered with FoldCase.
bool ContainsFolded(std::string_view text, std::string_view folded);
// ASCII A-Z lowered; every other byte as it is.
std::string FoldCase(std::string_view text);

class OutlineSearch {
public:
    using NodeIndex = OutlineStore::NodeIndex;

    // Lines a caller on a GUI thread scans at a time: a few milliseconds.
    static constexpr std::size_t kSliceLines = 200'000;

    explicit OutlineSearch(const OutlineStore& store) : store_(store) {}

    // Starts a new search for `needle` from the first line; an empty needle
    // matches nothing and is done at once.
    void Start(std::string_view needle);
    // Stops; no matches, done. For an outline that is about to change.
    void Reset();
    const std::string& Needle() const { return needle_; }

    // Scans at most `lines` more lines; true when the whole outline is done.
    bool Scan(std::size_t lines);
    void Finish() { Scan(store_.Count()); }
    bool Done() const { return next_ >= store_.Count(); }

    // The matches found so far, in pre-order.
    const std::vector<NodeIndex>& Matches() const { return matches_; }
    // The first match after `from` (at `from` too when `inclusive`), or
    // before it for `forward` false, wrapping round the end; kNoNode when
    // there is none among those found so far.
    NodeIndex Next(NodeIndex from, bool forward, bool inclusive = false) const;
    // 1-based position of `node` among the matches, 0 when it is none.
    std::size_t Rank(NodeIndex node) const;

private:
    const OutlineStore& store_;
    std::string needle_; // folded
    std::size_t next_ = 0;
    std::vector<NodeIndex> matches_;
};
