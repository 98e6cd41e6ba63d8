#include "EditHistory.h"

#include <map>
#include <utility>

void EditHistory::Push(FieldEdit edit) {
    entries_.resize(done_);
    entries_.push_back(std::move(edit));
    done_ = entries_.size();
}

void EditHistory::Clear() {
    entries_.clear();
    done_ = 0;
}

bool EditHistory::AtStart(const TWad& wad) const {
    // Every touched byte with what it held before the first edit that
    // touched it (a rotation's new form and a later edit of one of its words
    // overlap), and what it holds now. The version word is section -1.
    using Place = std::pair<int, std::uint64_t>;
    std::map<Place, std::pair<std::uint8_t, std::uint8_t>> bytes;
    for (const FieldEdit& e : entries_) {
        const RecordChange& c = e.Change;
        const int section = ChangesVersion(c) ? -1 : static_cast<int>(c.Section);
        const std::uint64_t base = ChangesVersion(c) ? 0 : c.Byte;
        const std::vector<std::uint8_t> now = CurrentBytes(wad, c);
        for (std::size_t i = 0; i < c.Before.size(); ++i) bytes.emplace(Place{section, base + i}, std::pair{c.Before[i], now[i]});
    }
    for (const auto& [place, values] : bytes)
        if (values.first != values.second) return false;
    return true;
}
