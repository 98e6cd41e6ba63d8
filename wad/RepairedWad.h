#pragma once
// The record as the commands see it: the loaded record with the outline's
// repairs (OutlineRepairs.h) applied in outline order. `check`, `pose`, the
// preview, the screenshot tool and the work budget all read this one view,
// so that they agree with each other and with what a full outline (and so
// dump, fix and rebuild) leaves in the record.
//
// It is cheap: listing the repairs is linear in the animations and the
// mesh-tree words, and only the arrays that a repair touches are copied (a
// WAD without damage copies nothing). The record must outlive the view and
// stay unchanged while the view is read.
#include "OutlineRepairs.h"
#include "RecordView.h"

#include <cstdint>
#include <vector>

class RepairedWad {
public:
    // The view of a record as loaded: every repair the full outline makes.
    explicit RepairedWad(const TWad& loaded);
    // The view of a record that still lacks `repairs` (listed for it, or for
    // the record it was loaded as; none when a full outline already made them).
    RepairedWad(const TWad& record, std::vector<WadRepair> repairs);

    // The view holds pointers into itself.
    RepairedWad(const RepairedWad&) = delete;
    RepairedWad& operator=(const RepairedWad&) = delete;

    // The repairs applied, in the order the outline makes them.
    const std::vector<WadRepair>& Repairs() const { return repairs_; }
    RecordView View() const;

private:
    const TWad& record_;
    std::vector<WadRepair> repairs_;
    // Repaired copies of the arrays that a repair touches; unused otherwise.
    std::vector<TWadAnimation> animations_;
    std::vector<std::int32_t> meshTree_;
    bool ownAnimations_ = false, ownMeshTree_ = false;
};
