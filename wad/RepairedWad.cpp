/*
 * Applies a list of repairs to private copies of the two repairable arrays, leaving the loaded
 * record untouched. View then picks, for each array separately, the copy or the record's own.
 */
#include "RepairedWad.h"

#include "PellomarError.h"

#include <utility>

RepairedWad::RepairedWad(const TWad& loaded) : RepairedWad(loaded, ListOutlineRepairs(loaded)) {}

RepairedWad::RepairedWad(const TWad& record, std::vector<WadRepair> repairs)
    : record_(record), repairs_(std::move(repairs)) {
    TranslateOutOfMemory([&] {
        for (const WadRepair& repair : repairs_) {
            // The copy must be there before ApplyRepair runs, because the member vector starts
            // empty. The flag makes it happen once, so later repairs build on earlier ones.
            if (repair.Kind == WadRepairKind::MeshTreeFlag && !ownMeshTree_) {
                meshTree_ = record_.MeshTree;
                ownMeshTree_ = true;
            } else if (repair.Kind != WadRepairKind::MeshTreeFlag && !ownAnimations_) {
                animations_ = record_.Animations;
                ownAnimations_ = true;
            }
            ApplyRepair(animations_, meshTree_, repair);
        }
    });
}

RecordView RepairedWad::View() const {
    return RecordView(record_, ownAnimations_ ? std::span<const TWadAnimation>(animations_)
                                              : std::span<const TWadAnimation>(record_.Animations),
                      ownMeshTree_ ? std::span<const std::int32_t>(meshTree_)
                                   : std::span<const std::int32_t>(record_.MeshTree));
}
