#pragma once
// The program's start-up, shared by the program and the screenshot tool:
// application title and icon, then the window, created (and the WAD named
// first on the command line opened) before it is shown.
#include <QStringList>

class QApplication;

void SetUpApplication(QApplication& app);
// The arguments after the program's own name.
QStringList WadArguments(const QApplication& app);
