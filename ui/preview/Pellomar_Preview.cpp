// The preview's place in the window: the Preview command (context menu, F5,
// double-click on an animation or keyframe line) and the preview following
// the tree's current line.
#include "window/Pellomar_Main.h"

#include "tree/OutlineModel.h"
#include "preview/PreviewTarget.h"
#include "preview/PreviewWindow.h"

#include <QItemSelectionModel>
#include <QTreeView>

namespace {

PreviewTarget TargetOf(const OutlineModel& model, const OutlineStore& store, const QModelIndex& index) {
    if (!index.isValid() || !model.Attached()) return {};
    return PreviewTargetOf(store, OutlineModel::NodeOf(index));
}

} // namespace

void TPellomarMain::ConnectPreview() {
    connect(TreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (Preview && Preview->isVisible() && !Busy_) Preview->Follow(TargetOf(*Model_, Store_, current));
    });
    connect(TreeView, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        const PreviewTarget target = TargetOf(*Model_, Store_, index);
        if (target.What == PreviewTarget::Kind::Animation || target.What == PreviewTarget::Kind::Keyframe)
            PreviewCommand();
    });
}

void TPellomarMain::PreviewCommand() {
    if (Busy_) return;
    // The record holds the outline's repairs once a full outline has run;
    // until then (a WAD in quick-load form) the preview applies them itself.
    if (!Preview)
        Preview = new PreviewWindow(
            Wad, [this] { return RepairsMade_ ? std::vector<WadRepair>{} : Repairs_; }, this);
    Preview->Follow(TargetOf(*Model_, Store_, TreeView->currentIndex()));
    Preview->show();
    Preview->raise();
    Preview->activateWindow();
}
