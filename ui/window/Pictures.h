#pragma once
// The window's pictures, drawn in code so the program carries no image files.
#include <QIcon>
#include <QList>
#include <QPixmap>

class QPainter;

// The three 16x16 tree pictures by index: 0 red (the selected node),
// 1 dark green (a closed node with children), 2 light green (open or leaf).
// Each is a triangle pointing right.
QList<QPixmap> TreePictures();
// 21x21: an opening folder with a curved arrow (the load button).
QPixmap LoadButtonPicture();
// 21x21: a lightning bolt (the quick-load button).
QPixmap QuickLoadButtonPicture();
// The program icon at 32x32 and 64x64.
QIcon ProgramIcon();
// The emblem behind the program icon, painted into a square of `size` units
// at the painter's origin; the installed icons are drawn from it too.
void PaintProgramEmblem(QPainter& p, qreal size);
