// Pellomar: start-up of the window. A WAD named as the first argument is
// opened before the window is first shown; further arguments are ignored.
#include "Pellomar_Main.h"
#include "QtPlatformServices.h"
#include "StartWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetUpApplication(app);
    QtPlatformServices platform;
    TPellomarMain PellomarMain(platform, WadArguments(app));
    PellomarMain.show();
    return app.exec();
}
