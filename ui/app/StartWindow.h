#pragma once
// The program's start-up, shared by the program and the screenshot tool:
// application title and icon, then the window, created (and the WAD named
// first on the command line opened) before it is shown.
#include <QStringList>

class QApplication;

void SetUpApplication(QApplication& app);
// The arguments after the program's own name.
QStringList WadArguments(const QApplication& app);

// The program's own command line. --help and --version are answered before
// the application opens the display, so they work without one; both end the
// program. After that, the WAD to open, or an error for an unknown option.
void AnswerHelpAndVersion(int argc, char** argv);
QStringList ParseProgramArguments(const QApplication& app);
