#pragma once
// The edits made to a record, in order, for undo and redo: an undone edit
// stays until a new edit is made, which drops it. Every byte an edit touched
// remembers what it held before the first of them, so the history can tell
// when the record is back at the bytes it was loaded with.
#include "FieldEdit.h"

#include <cstddef>
#include <vector>

class EditHistory {
public:
    // `edit` was just applied: it becomes the one to undo, and the edits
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

    // Whether every byte an edit touched holds what it held before the first
    // edit: the record is as it was when the history began.
    bool AtStart(const TWad& wad) const;

private:
    std::vector<FieldEdit> entries_;
    std::size_t done_ = 0;
};
