// The object a command takes when none is named: the one the selected
// outline line stands for, found through the line's place in the outline
// (never by reading its text).
#include "window/Pellomar_Main.h"

#include "preview/PreviewTarget.h"
#include "tree/OutlineModel.h"

#include "outline/OutlinePlaces.h"
#include "pose/MovableRig.h"

#include <QTreeView>

std::optional<ObjectRef> TPellomarMain::SelectedObject() const {
    const QModelIndex current = TreeView->currentIndex();
    if (!current.isValid() || !Model_->Attached()) return std::nullopt;
    const OutlineStore::NodeIndex node = OutlineModel::NodeOf(current);
    const PreviewTarget target = PreviewTargetOf(Store_, node);
    if (target.What == PreviewTarget::Kind::Movable) return ObjectRef{ObjectKind::Movable, target.Index};
    if (target.What == PreviewTarget::Kind::Static) return ObjectRef{ObjectKind::Static, target.Index};
    if (target.What == PreviewTarget::Kind::Animation || target.What == PreviewTarget::Kind::Keyframe) {
        for (std::size_t m = 0; m < Wad.Movables.size(); ++m)
            if (MovableAnimations(Wad, std::int64_t(m)).Contains(target.Index))
                return ObjectRef{ObjectKind::Movable, std::int64_t(m)};
        return std::nullopt;
    }
    // A field line of a movable or a static mesh.
    const LineValue value = ValueOfLine(Store_, Wad, node);
    if (value.Record == "StaticMesh" && value.Index >= 0) return ObjectRef{ObjectKind::Static, value.Index};
    if (value.Record == "Movable" && value.Index >= 0) return ObjectRef{ObjectKind::Movable, value.Index};
    return std::nullopt;
}
