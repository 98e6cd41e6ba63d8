#pragma once
// The edits made to a record, in order, for undo and redo: an undone edit
// stays until a new edit is made, which drops it. Every byte an edit touched
// remembers what the file holds there (what it held before the first edit
// that touched it, or since the record was last saved), so the history can
// tell when the record is back at the file's bytes.
#include "FieldEdit.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class EditHistory {
public:
    // `edit` is being applied: it becomes the one to undo, and the edits
    // undone before it are dropped.
    void Push(FieldEdit edit);
    // The edit an undo takes back, and the one a redo makes again; nullptr for none.
    const FieldEdit* ToUndo() const { return done_ > 0 ? &entries_[done_ - 1] : nullptr; }
    const FieldEdit* ToRedo() const { return done_ < entries_.size() ? &entries_[done_] : nullptr; }
    // Moves past the edit just undone or redone.
    void Undone() { --done_; }
    void Redone() { ++done_; }

    const std::vector<FieldEdit>& Entries() const { return entries_; }
    std::size_t Done() const { return done_; }
    bool Empty() const { return entries_.empty(); }
    void Clear();

    // Whether every byte an edit touched holds what the file holds there.
    bool AtFileBytes(const TWad& wad) const;
    // The record was saved: the file now holds what the record holds.
    void Saved(const TWad& wad);

private:
    // A byte of the record: its section (-1 for the version word) and place.
    using Place = std::pair<int, std::uint64_t>;
    static Place PlaceOf(const RecordChange& change, std::size_t i);

    std::vector<FieldEdit> entries_;
    std::size_t done_ = 0;
    std::map<Place, std::uint8_t> fileBytes_;
};
