#include "preview/PreviewDock.h"

#include "preview/PreviewKeys.h"
#include "preview/PreviewWindow.h"

#include <QKeyEvent>

#include <utility>

PreviewDock::PreviewDock(const TWad& wad, PreviewWindow::PendingRepairs pending,
                         PreviewSubject::MeshBudget meshBudget, QWidget* parent)
    : QDockWidget(QStringLiteral("Preview"), parent) {
    // The name by which the main window remembers where the dock was.
    setObjectName(QStringLiteral("PreviewDock"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    Preview_ = new PreviewWindow(wad, std::move(pending), this, std::move(meshBudget));
    Preview_->SetPlayerBodyByDefault(true);
    setWidget(Preview_);
    // A preview out of sight does not play on.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible) Preview_->Suspend();
    });
}

void PreviewDock::keyPressEvent(QKeyEvent* event) {
    // Docked, Esc belongs to the main window (the find bar closes with it).
    if (IsKeyOf(PreviewKey::CloseFloating, event->key()) && isFloating() && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QDockWidget::keyPressEvent(event);
}
