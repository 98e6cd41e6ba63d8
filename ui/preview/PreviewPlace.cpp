#include "preview/PreviewPlace.h"

#include "tree/OutlineModel.h"
#include "tree/OutlineView.h"
#include "preview/PreviewDock.h"
#include "scene/PreviewSubject.h"
#include "scene/PreviewTarget.h"
#include "preview/PreviewWindow.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTreeView>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

namespace {

PreviewTarget TargetOf(const OutlineView& outline, const QModelIndex& index) {
    if (!index.isValid() || !outline.Shown()) return {};
    return PreviewTargetOf(outline.Store(), OutlineModel::NodeOf(index));
}

} // namespace

PreviewPlace::PreviewPlace(QMainWindow& window, OutlineView& outline, const TWad& wad, QMenu& viewMenu, Needs needs)
    : QObject(&window), Window_(window), Outline_(outline), Needs_(std::move(needs)) {
    Dock_ = new PreviewDock(wad, Needs_.PendingRepairs, Needs_.MeshBudget, &window);
    Preview_ = &Dock_->Preview();
    Needs_.Dock(Dock_);
    Dock_->hide();
    // A dock that the window's remembered state shows again, or that is
    // shown by its own means, shows the record as it is now.
    connect(Dock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible && Stale_) {
            Stale_ = false;
            Preview_->WadChanged();
        }
    });
    // View > Preview: the view modes, with the keys that work in the preview.
    viewMenu.addMenu(Preview_->ViewMenu);
    const auto shown = [this]() -> std::optional<ObjectRef> {
        const PreviewObject& object = Preview_->Subject().Object();
        if (object.Index < 0) return std::nullopt;
        return ObjectRef{object.What == PreviewObject::Kind::Static ? ObjectKind::Static : ObjectKind::Movable,
                         object.Index};
    };
    Preview_->ObjectMenu->addAction(QStringLiteral("Export to glTF..."), this, [this, shown] {
        // What the preview draws: the movable in the meshes *Meshes from* names.
        const std::int32_t donor = Preview_->Subject().MeshesFrom();
        if (const auto object = shown())
            Needs_.ExportGltf(*object, object->Kind == ObjectKind::Movable && donor >= 0
                                           ? std::optional<std::int64_t>(donor)
                                           : std::nullopt);
    });
    Preview_->ObjectMenu->addAction(QStringLiteral("Extract Object..."), this, [this, shown] {
        if (const auto object = shown()) Needs_.ExtractObject(*object);
    });
    Preview_->ObjectMenu->addAction(QStringLiteral("Import Animation from glTF..."), this, [this, shown] {
        if (const auto object = shown(); object && object->Kind == ObjectKind::Movable) Needs_.ImportAnimation(*object);
    });

    QTreeView& tree = *Outline_.Tree();
    connect(tree.selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (Preview_->isVisible() && !Needs_.Busy()) Preview_->Follow(TargetOf(Outline_, current));
    });
    connect(&tree, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        const PreviewTarget target = TargetOf(Outline_, index);
        if (target.What == PreviewTarget::Kind::Animation || target.What == PreviewTarget::Kind::Keyframe ||
            target.What == PreviewTarget::Kind::Static)
            Open();
    });
}

void PreviewPlace::WadChanged() {
    // Hidden by its close button or never shown; a dock shown in a window
    // not shown yet follows the record at once.
    if (!Dock_->isHidden()) Preview_->WadChanged();
    else Stale_ = true;
}

void PreviewPlace::Suspend() { Preview_->Suspend(); }

bool PreviewPlace::ShowTextureOf(const std::string& record, std::int64_t index) {
    // The outline has no line per texture entry or page: the texture view shows them.
    const bool entry = record == "Texture", page = record == "TexturePage";
    if (!(entry || page) || index < 0 || index > INT32_MAX || Needs_.Busy()) return false;
    Open();
    if (entry) Preview_->ShowTextureEntry(std::int32_t(index));
    else Preview_->ShowTexturePage(std::int32_t(index));
    return true;
}

void PreviewPlace::MakeRoom() {
    // Docked beside the outline, the preview takes its width from the window:
    // the window grows by it, as far as the screen allows.
    QMainWindow& w = Window_;
    const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    if (!screen || Dock_->isFloating()) return;
    if (!w.isMaximized() && !w.isFullScreen()) {
        const QRect room = screen->availableGeometry();
        const int frame = w.frameGeometry().width() - w.width();
        const int wanted = std::min(room.width() - frame, w.minimumWidth() + Dock_->sizeHint().width());
        // The preview's controls sit at the dock's bottom: the window's bottom stays on the screen.
        const int tallest = std::max(w.minimumHeight(), room.height() - (w.frameGeometry().height() - w.height()));
        // In a narrow dock the controls wrap onto more lines: the window grows as tall as they need.
        const int chrome = w.height() - w.centralWidget()->height(); // the menu bar and the status bar
        const int needed = std::min(tallest, chrome + Dock_->minimumSizeHint().height());
        if (wanted > w.width() || w.height() > tallest || w.height() < needed) {
            w.resize(std::max(w.width(), wanted), std::clamp(w.height(), needed, tallest));
            // Kept whole on the screen: moved left and up as far as it now reaches past the edges.
            const QRect placed = w.frameGeometry();
            const int left = placed.right() > room.right() ? std::max(room.left(), placed.x() - (placed.right() - room.right())) : placed.x();
            const int top = placed.bottom() > room.bottom() ? std::max(room.top(), placed.y() - (placed.bottom() - room.bottom())) : placed.y();
            if (left != placed.x() || top != placed.y()) w.move(left, top);
        }
    }
    // The outline keeps the window's designed width where there is room for
    // both, and never less than a third of the window.
    const int outline = std::max(w.width() / 3, std::min(w.minimumWidth(), w.width() - Dock_->minimumSizeHint().width()));
    w.resizeDocks({Dock_}, {std::max(Dock_->minimumSizeHint().width(), w.width() - outline)}, Qt::Horizontal);
}

void PreviewPlace::Open() {
    if (Needs_.Busy()) return;
    // Once in a run the window grows to make room for the dock, unless the
    // remembered state already showed it.
    if (!Placed_) {
        Placed_ = true;
        if (Dock_->isHidden()) {
            Dock_->show();
            MakeRoom();
        }
    }
    if (Stale_) {
        Stale_ = false;
        Preview_->WadChanged();
    }
    Preview_->Follow(TargetOf(Outline_, Outline_.Current()));
    Dock_->show();
    Dock_->raise();
    if (Dock_->isFloating()) Dock_->activateWindow();
}
