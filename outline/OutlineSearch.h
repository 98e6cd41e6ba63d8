#pragma once
// Finding lines of an outline by a piece of their text, ignoring ASCII letter
// case, over every line of the store (collapsed or not); given the record,
// an object's own line is found by its slot name too (ObjectLines.h). The scan can be run
// in slices, so a caller on a GUI thread never waits for all of a large
// outline at once; the matches found so far are kept in pre-order.
#include "FoldedText.h"
#include "OutlineStore.h"

#include "wad/Wad.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>


class OutlineSearch {
public:
    using NodeIndex = OutlineStore::NodeIndex;

    // Lines a caller on a GUI thread scans at a time: a few milliseconds.
    static constexpr std::size_t kSliceLines = 200'000;

    // With `names`, the record the store outlines (it must outlive the
    // search), a movable's or static mesh's line also matches by its slot name.
    explicit OutlineSearch(const OutlineStore& store, const TWad* names = nullptr) : store_(store), names_(names) {}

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
    const TWad* names_;
    std::string needle_; // folded
    std::vector<NodeIndex> named_; // the object lines whose slot name matches, in pre-order
    std::size_t nextNamed_ = 0;    // the first of them not yet passed by the scan
    std::size_t next_ = 0;
    std::vector<NodeIndex> matches_;
};
