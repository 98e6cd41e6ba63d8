// Pellomar: start-up of the window. A WAD named as the first argument is
// opened before the window is first shown; further arguments are ignored.
// --help and --version answer without opening the display.
#include "window/Pellomar_Main.h"
#include "platform/QtPlatformServices.h"
#include "app/StartWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    AnswerHelpAndVersion(argc, argv);
    QApplication app(argc, argv);
    SetUpApplication(app);
    QtPlatformServices platform;
    TPellomarMain PellomarMain(platform, ParseProgramArguments(app));
    PellomarMain.RestoreSettings();
    PellomarMain.show();
    return app.exec();
}
