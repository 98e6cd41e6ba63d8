#pragma once
// pellomar-screenshot OUT.png [WAD]: the window as the program starts it,
// settled on screen and grabbed; with a WAD, the find bar on "Frame 03" and
// the problems panel open as well.
#include <QStringList>

class QApplication;

// `arguments`: OUT.png, then the WAD if any. The exit status.
int WindowShot(QApplication& app, QStringList arguments);
