/*
 * Finds the lines whose text contains the folded needle, or whose object's slot name matched it,
 * and steps through them. Start gathers the name matches up front, Scan moves next_ through the
 * store and appends to matches_, and Next and Rank look up what has been found so far. Lines are
 * visited in ascending order, so matches_ stays sorted and free of duplicates, as the binary
 * searches need.
 */
#include "OutlineSearch.h"

#include "FoldedText.h"
#include "ObjectLines.h"

#include <algorithm>
#include <array>


void OutlineSearch::Start(std::string_view needle) {
    needle_ = FoldCase(needle);
    matches_.clear();
    next_ = needle_.empty() ? store_.Count() : 0;
    named_ = names_ ? LinesOfObjectsNamed(store_, *names_, needle_) : std::vector<NodeIndex>();
    nextNamed_ = 0;
}

void OutlineSearch::Reset() {
    needle_.clear();
    matches_.clear();
    next_ = store_.Count();
    named_.clear();
    nextNamed_ = 0;
}

bool OutlineSearch::Scan(std::size_t lines) {
    // Capping `lines` at the store's count first keeps the sum from overflowing on a huge request.
    const std::size_t end = std::min(store_.Count(), next_ + std::min(lines, store_.Count()));
    for (std::size_t node = next_; node < end; ++node) {
        while (nextNamed_ < named_.size() && named_[nextNamed_] < node) ++nextNamed_;
        const bool byName = nextNamed_ < named_.size() && named_[nextNamed_] == node;
        if (byName || ContainsFolded(store_.Text(static_cast<NodeIndex>(node)), needle_))
            matches_.push_back(static_cast<NodeIndex>(node));
    }
    next_ = std::max(next_, end);
    return Done();
}

OutlineSearch::NodeIndex OutlineSearch::Next(NodeIndex from, bool forward, bool inclusive) const {
    if (matches_.empty()) return OutlineStore::kNoNode;
    // With matches 3, 7 and 9 and `from` 7, forward gives 9, backward 3, and inclusive 7 either
    // way; forward from 9 wraps to 3.
    if (forward) {
        const auto at = inclusive ? std::lower_bound(matches_.begin(), matches_.end(), from)
                                  : std::upper_bound(matches_.begin(), matches_.end(), from);
        return at != matches_.end() ? *at : matches_.front();
    }
    const auto at = inclusive ? std::upper_bound(matches_.begin(), matches_.end(), from)
                              : std::lower_bound(matches_.begin(), matches_.end(), from);
    return at != matches_.begin() ? *std::prev(at) : matches_.back();
}

std::size_t OutlineSearch::Rank(NodeIndex node) const {
    const auto at = std::lower_bound(matches_.begin(), matches_.end(), node);
    return at != matches_.end() && *at == node ? static_cast<std::size_t>(at - matches_.begin()) + 1 : 0;
}
