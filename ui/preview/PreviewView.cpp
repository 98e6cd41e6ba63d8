/*
 * Keeps the picture, options and camera of the 3-D view and turns mouse input into camera changes.
 * Setters and mouse handlers only store new state and call update(), so the drawing itself happens
 * later, in paintEvent.
 */
#include "preview/PreviewView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTurnPerPixel = 0.01;
constexpr double kZoomPerNotch = 1.15;
constexpr double kMaxPitch = 1.5;
} // namespace

PreviewView::PreviewView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
}

void PreviewView::SetPicture(const PreviewPicture& picture) {
    Painter_.Forget();
    Picture_ = picture;
    update();
}

void PreviewView::SetOptions(const RenderOptions& options) {
    Options_ = options;
    update();
}

void PreviewView::SetViewMode(ViewMode mode) {
    Options_.Mode = mode;
    update();
}

void PreviewView::ResetView() {
    Camera_.Yaw = PreviewCamera::kHomeYaw;
    Camera_.Pitch = PreviewCamera::kHomePitch;
    Camera_.Zoom = 1;
    update();
}

void PreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Painter_.Draw(painter, rect(), Picture_, Camera_, Options_);
}

void PreviewView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) DragFrom_ = event->position().toPoint();
}

void PreviewView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    const QPoint moved = at - DragFrom_;
    // Without this step the next event would measure from the press again and add the turn already
    // made.
    DragFrom_ = at;
    Camera_.Yaw -= moved.x() * kTurnPerPixel;
    // The limit of 1.5 stays just short of a right angle (about 1.571 radians), while yaw may grow
    // without bound.
    Camera_.Pitch = std::clamp(Camera_.Pitch + moved.y() * kTurnPerPixel, -kMaxPitch, kMaxPitch);
    update();
}

void PreviewView::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 per wheel notch, so 240 gives 2 notches and a factor of 1.15 squared, 1.3225.
    const double notches = event->angleDelta().y() / 120.0;
    Camera_.Zoom = std::clamp(Camera_.Zoom * std::pow(kZoomPerNotch, notches), 0.1, 20.0);
    update();
    event->accept();
}
