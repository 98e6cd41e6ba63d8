#pragma once
// The preview as a dock of the main window: it docks beside the outline or
// floats as a window of its own, and Esc closes it while it floats. It owns
// the preview it shows.
#include <QDockWidget>

struct TWad;
class PreviewWindow;

class PreviewDock final : public QDockWidget {
    Q_OBJECT
public:
    PreviewDock(const TWad& wad, QWidget* parent);
    PreviewWindow& Preview() const { return *Preview_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PreviewWindow* Preview_ = nullptr;
};
