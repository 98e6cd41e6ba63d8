#include "EditHistory.h"

EditHistory::Place EditHistory::PlaceOf(const RecordChange& change, std::size_t i) {
    if (ChangesVersion(change)) return {-1, i};
    return {static_cast<int>(change.Section), change.Byte + i};
}

void EditHistory::Push(FieldEdit edit) {
    // A byte touched for the first time holds the file's value until now.
    for (std::size_t i = 0; i < edit.Change.Before.size(); ++i)
        fileBytes_.emplace(PlaceOf(edit.Change, i), edit.Change.Before[i]);
    entries_.resize(done_);
    entries_.push_back(std::move(edit));
    done_ = entries_.size();
}

void EditHistory::Clear() {
    entries_.clear();
    done_ = 0;
    fileBytes_.clear();
}

bool EditHistory::AtFileBytes(const TWad& wad) const {
    // Each edit's bytes as the record holds them now, against the file's.
    for (const FieldEdit& e : entries_) {
        const std::vector<std::uint8_t> now = CurrentBytes(wad, e.Change);
        for (std::size_t i = 0; i < now.size(); ++i)
            if (fileBytes_.at(PlaceOf(e.Change, i)) != now[i]) return false;
    }
    return true;
}

void EditHistory::Saved(const TWad& wad) {
    for (const FieldEdit& e : entries_) {
        const std::vector<std::uint8_t> now = CurrentBytes(wad, e.Change);
        for (std::size_t i = 0; i < now.size(); ++i) fileBytes_[PlaceOf(e.Change, i)] = now[i];
    }
}
