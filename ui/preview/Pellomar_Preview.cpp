// The preview's place in the window: the Preview command (context menu, F5,
// double-click on an animation, keyframe or static mesh line) opens it as a
// dock, the preview follows the tree's current line, and a finding on a
// texture entry or page opens its texture view there.
#include "window/Pellomar_Main.h"

#include "tree/OutlineModel.h"
#include "preview/PreviewDock.h"
#include "preview/PreviewTarget.h"
#include "preview/PreviewWindow.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScreen>
#include <QTreeView>

#include <algorithm>
#include <climits>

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
        if (target.What == PreviewTarget::Kind::Animation || target.What == PreviewTarget::Kind::Keyframe ||
            target.What == PreviewTarget::Kind::Static)
            PreviewCommand();
    });
}

bool TPellomarMain::ShowTextureOf(const std::string& record, std::int64_t index) {
    // The outline has no line per texture entry or page: the texture view shows them.
    const bool entry = record == "Texture", page = record == "TexturePage";
    if (!(entry || page) || index < 0 || index > INT32_MAX || Busy_) return false;
    PreviewCommand();
    if (entry) Preview->ShowTextureEntry(std::int32_t(index));
    else Preview->ShowTexturePage(std::int32_t(index));
    return true;
}

void TPellomarMain::MakeRoomForPreview() {
    // Docked beside the outline, the preview takes its width from the window:
    // the window grows by it, as far as the screen allows.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen || PreviewPane->isFloating()) return;
    if (!isMaximized() && !isFullScreen()) {
        const QRect room = screen->availableGeometry();
        const int frame = frameGeometry().width() - width();
        const int wanted = std::min(room.width() - frame, minimumWidth() + PreviewPane->sizeHint().width());
        // The preview's controls sit at the dock's bottom: the window's bottom stays on the screen.
        const int tallest = std::max(minimumHeight(), room.height() - (frameGeometry().height() - height()));
        // In a narrow dock the controls wrap onto more lines: the window grows as tall as they need.
        const int chrome = height() - centralWidget()->height(); // the menu bar and the status bar
        const int needed = std::min(tallest, chrome + PreviewPane->minimumSizeHint().height());
        if (wanted > width() || height() > tallest || height() < needed) {
            resize(std::max(width(), wanted), std::clamp(height(), needed, tallest));
            // Kept whole on the screen: moved left and up as far as it now reaches past the edges.
            const QRect placed = frameGeometry();
            const int left = placed.right() > room.right() ? std::max(room.left(), placed.x() - (placed.right() - room.right())) : placed.x();
            const int top = placed.bottom() > room.bottom() ? std::max(room.top(), placed.y() - (placed.bottom() - room.bottom())) : placed.y();
            if (left != placed.x() || top != placed.y()) move(left, top);
        }
    }
    // The outline keeps the window's designed width where there is room for
    // both, and never less than a third of the window.
    const int outline = std::max(width() / 3, std::min(minimumWidth(), width() - PreviewPane->minimumSizeHint().width()));
    resizeDocks({PreviewPane}, {std::max(PreviewPane->minimumSizeHint().width(), width() - outline)}, Qt::Horizontal);
}

void TPellomarMain::PreviewCommand() {
    if (Busy_) return;
    // The record holds the outline's repairs once a full outline has run;
    // until then (a WAD in quick-load form) the preview applies them itself.
    if (!PreviewPane) {
        PreviewPane = new PreviewDock(
            Wad, [this] { return RepairsMade_ ? std::vector<WadRepair>{} : Repairs_; }, this);
        Preview = &PreviewPane->Preview();
        AddDock(PreviewPane, Qt::RightDockWidgetArea);
        // View > Preview: the view modes, with the keys that work in the preview.
        if (ViewMenu) ViewMenu->addMenu(Preview->ViewMenu);
        // The preview's Object menu: the window's commands on the object shown.
        const auto shown = [this]() -> std::optional<ObjectRef> {
            const PreviewObject& object = Preview->Subject().Object();
            if (object.Index < 0) return std::nullopt;
            return ObjectRef{object.What == PreviewObject::Kind::Static ? ObjectKind::Static : ObjectKind::Movable,
                             object.Index};
        };
        Preview->ObjectMenu->addAction(QStringLiteral("Export to glTF..."), this, [this, shown] {
            if (const auto object = shown()) ExportGltfCommand(object);
        });
        Preview->ObjectMenu->addAction(QStringLiteral("Extract Object..."), this, [this, shown] {
            if (const auto object = shown()) ExtractObjectCommand(object);
        });
        MakeRoomForPreview();
    }
    Preview->Follow(TargetOf(*Model_, Store_, TreeView->currentIndex()));
    PreviewPane->show();
    PreviewPane->raise();
    if (PreviewPane->isFloating()) PreviewPane->activateWindow();
}
