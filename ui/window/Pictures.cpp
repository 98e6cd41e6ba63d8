/*
 * Paints the tree, button and icon images with QPainter onto transparent pixmaps. The tree and
 * button pictures use fixed pixel coordinates for their one size, while the emblem is laid out on
 * a 64-unit grid and scaled, so one routine serves both icon sizes and painters passed in from
 * elsewhere. Shapes are painted back to front, so the order of the draw calls decides what covers
 * what.
 */
#include "window/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// A new QPixmap has undefined contents, so the fill is what makes the unpainted part transparent.
QPixmap Blank(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A right-pointing triangle filling most of a 16x16 cell, with a darker rim
// so it reads on light and dark tree backgrounds alike.
QPixmap Triangle(QColor fill) {
    QPixmap pixmap = Blank(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(160), 1.0));
    p.setBrush(fill);
    p.drawPolygon(QPolygonF({QPointF(4.5, 2.5), QPointF(12.5, 8.0), QPointF(4.5, 13.5)}));
    return pixmap;
}

// Uses the painter's current pen and brush. The vector across is along turned by 90 degrees with
// the same length, so scaling it puts the base corners width away on either side of back. For the
// load button the length is about 4.89 and the scale 2.8 / 4.89 = 0.57, giving a base 5.6 wide.
// The floor of 1.0 avoids a division by zero when tip equals back.
void DrawArrowHead(QPainter& p, QPointF tip, QPointF back, qreal width) {
    const QPointF along = tip - back;
    const QPointF across(-along.y(), along.x());
    const qreal scale = width / std::max<qreal>(1.0, std::hypot(across.x(), across.y()));
    p.drawPolygon(QPolygonF({tip, back + across * scale, back - across * scale}));
}

QPixmap Emblem(int size) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    PaintProgramEmblem(p, size);
    return pixmap;
}

} // namespace

QList<QPixmap> TreePictures() {
    return {Triangle(QColor(220, 30, 30)), Triangle(QColor(0, 110, 0)), Triangle(QColor(110, 220, 110))};
}

QPixmap LoadButtonPicture() {
    QPixmap pixmap = Blank(21);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor rim(120, 85, 10);

    // Back of the folder with its tab.
    p.setPen(QPen(rim, 1.0));
    p.setBrush(QColor(230, 180, 60));
    QPainterPath back;
    back.moveTo(1.5, 19.5);
    back.lineTo(1.5, 7.5);
    back.lineTo(3.5, 5.5);
    back.lineTo(7.5, 5.5);
    back.lineTo(9.5, 7.5);
    back.lineTo(15.5, 7.5);
    back.lineTo(15.5, 19.5);
    back.closeSubpath();
    p.drawPath(back);

    // The front flap, tilted open.
    p.setBrush(QColor(250, 215, 110));
    p.drawPolygon(QPolygonF({QPointF(1.5, 19.5), QPointF(5.0, 11.5), QPointF(19.5, 11.5), QPointF(15.5, 19.5)}));

    // A curved arrow coming out of the folder, up and to the right.
    QPen arrow(QColor(20, 90, 200), 1.6);
    arrow.setCapStyle(Qt::RoundCap);
    p.setPen(arrow);
    // drawPath fills open paths too, so the flap's yellow would otherwise fill the curve.
    p.setBrush(Qt::NoBrush);
    QPainterPath curve;
    curve.moveTo(9.0, 10.0);
    curve.cubicTo(9.0, 4.0, 13.0, 2.0, 17.0, 3.0);
    p.drawPath(curve);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 90, 200));
    DrawArrowHead(p, QPointF(20.5, 4.5), QPointF(16.0, 2.6), 2.8);
    return pixmap;
}

QPixmap QuickLoadButtonPicture() {
    QPixmap pixmap = Blank(21);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 90, 0), 1.0));
    p.setBrush(QColor(255, 210, 0));
    p.drawPolygon(QPolygonF({QPointF(12.5, 1.0), QPointF(4.5, 11.5), QPointF(9.5, 11.5), QPointF(7.0, 20.0),
                             QPointF(16.5, 8.5), QPointF(11.5, 8.5), QPointF(14.5, 1.0)}));
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    icon.addPixmap(Emblem(32));
    icon.addPixmap(Emblem(64));
    return icon;
}

// A tree of outline lines with coloured markers, drawn on a 64-unit grid.
void PaintProgramEmblem(QPainter& p, qreal size) {
    // The painter may be the caller's, so restore must put back its scale, pen, brush and hints.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale as well: at size 32 the 2.0 rim is 1 pixel wide.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(QPen(QColor(20, 40, 80), 2.0));
    p.setBrush(QColor(236, 228, 200));
    p.drawRoundedRect(QRectF(3, 3, 58, 58), 9, 9);

    p.setPen(QPen(QColor(90, 90, 90), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 18), QPointF(17, 48));
    p.drawLine(QPointF(17, 31), QPointF(27, 31));
    p.drawLine(QPointF(17, 48), QPointF(27, 48));

    const auto marker = [&p](QPointF at, QColor colour) {
        p.setPen(QPen(colour.darker(160), 1.5));
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({at + QPointF(-4, -6), at + QPointF(6, 0), at + QPointF(-4, 6)}));
    };
    // The branch lines end at x 27, the left edge of the two lower markers (31 - 4).
    marker(QPointF(14, 14), QColor(210, 30, 30));
    marker(QPointF(31, 31), QColor(0, 110, 0));
    marker(QPointF(31, 48), QColor(90, 210, 90));

    p.setPen(QPen(QColor(20, 40, 80), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(26, 14), QPointF(52, 14));
    p.drawLine(QPointF(41, 31), QPointF(54, 31));
    p.drawLine(QPointF(41, 48), QPointF(50, 48));
    p.restore();
}
