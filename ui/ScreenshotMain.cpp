// pellomar-screenshot OUT.png [WAD]: starts the window as the program does,
// lets it settle on screen, and writes what it shows to OUT.png.
#include "Pellomar_Main.h"
#include "QtPlatformServices.h"
#include "StartWindow.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetUpApplication(app);
    QStringList arguments = WadArguments(app);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: pellomar-screenshot OUT.png [WAD]\n");
        return 2;
    }
    const QString out = arguments.takeFirst();
    QtPlatformServices platform;
    TPellomarMain PellomarMain(platform, arguments);
    PellomarMain.show();
    PellomarMain.activateWindow();
    int status = 0;
    QTimer::singleShot(800, &app, [&] {
        if (!PellomarMain.grab().save(out)) {
            std::fprintf(stderr, "pellomar-screenshot: cannot write %s\n", qPrintable(out));
            status = 1;
        }
        app.quit();
    });
    app.exec();
    return status;
}
