#pragma once
// The preview's 3D view: draws a PreviewPicture, orbits with the left mouse
// button and zooms with the wheel. The window above it owns what is shown.
#include "preview/PreviewPainter.h"

#include <QPoint>
#include <QWidget>

class PreviewView final : public QWidget {
    Q_OBJECT
public:
    explicit PreviewView(QWidget* parent = nullptr);

    // The picture must stay valid until the next SetPicture.
    void SetPicture(const PreviewPicture& picture);
    PreviewCamera& Camera() { return Camera_; }
    // Back to the home angles and zoom around the current target.
    void ResetView();

    QSize sizeHint() const override { return {640, 480}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    PreviewPicture Picture_;
    PreviewCamera Camera_;
    PreviewPainter Painter_;
    QPoint DragFrom_;
};
