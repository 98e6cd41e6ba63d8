#pragma once
// The preview's 3D view: draws a PreviewPicture with the core renderer,
// orbits with the left mouse button and zooms with the wheel. The window
// above it owns what is shown and how (view mode, skeleton, boxes, grid).
#include "preview/PreviewPainter.h"

#include <QPoint>
#include <QWidget>

#include <optional>

class PreviewView final : public QWidget {
    Q_OBJECT
public:
    explicit PreviewView(QWidget* parent = nullptr);

    // The picture must stay valid until the next SetPicture.
    void SetPicture(const PreviewPicture& picture);
    // What the view draws now, as last set.
    const PreviewPicture& Picture() const { return Picture_; }
    PreviewCamera& Camera() { return Camera_; }
    // Back to the home angles and zoom around the current target.
    void ResetView();

    // Textured, flat-shaded or wireframe, with or without the skeleton, the
    // boxes and the floor grid.
    void SetOptions(const RenderOptions& options);
    const RenderOptions& Options() const { return Options_; }
    void SetViewMode(ViewMode mode);

    // The polygon under a point of the view, as last drawn.
    std::optional<PreviewHit> HitAt(QPoint at) const { return Painter_.HitAt(at); }

    QSize sizeHint() const override { return {640, 480}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    PreviewPicture Picture_;
    PreviewCamera Camera_;
    RenderOptions Options_;
    PreviewPainter Painter_;
    QPoint DragFrom_;
};
