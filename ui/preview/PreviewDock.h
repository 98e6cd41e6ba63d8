#pragma once
// The preview as a dock of the main window: it docks beside the outline or
// floats as a window of its own, and Esc closes it while it floats. It owns
// the preview it shows.
#include "preview/PreviewWindow.h"

#include <QDockWidget>

struct TWad;

class PreviewDock final : public QDockWidget {
    Q_OBJECT
public:
    // `pending`: the repairs the record still lacks; `meshBudget`: the
    // measure of a movable's meshes (see PreviewWindow).
    PreviewDock(const TWad& wad, PreviewWindow::PendingRepairs pending, PreviewSubject::MeshBudget meshBudget,
                QWidget* parent);
    PreviewWindow& Preview() const { return *Preview_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PreviewWindow* Preview_ = nullptr;
};
