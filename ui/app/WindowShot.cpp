/*
 * Builds the main window on the arguments left after the output name, shows it, and runs the event
 * loop until a timer grabs the window into the prepared output. The status is 2 without arguments,
 * 1 when the output cannot be opened or written, and 0 otherwise.
 */
#include "app/WindowShot.h"

#include "app/ShotFile.h"
#include "inspector/FindBar.h"
#include "inspector/Inspector.h"
#include "inspector/ProblemsPanel.h"
#include "platform/QtPlatformServices.h"
#include "window/Pellomar_Main.h"

#include <QApplication>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

int WindowShot(QApplication& app, QStringList arguments) {
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: pellomar-screenshot OUT.png [WAD]\n");
        return 2;
    }
    const QString out = arguments.takeFirst();
    // takeFirst() has left only the inputs in the list, so the output is checked against them
    // before the window opens any.
    const std::unique_ptr<ShotFile> shotFile = OpenShotFile(out, arguments);
    if (!shotFile) return 1;
    QtPlatformServices platform;
    TPellomarMain PellomarMain(platform, arguments);
    PellomarMain.show();
    PellomarMain.activateWindow();
    if (!arguments.isEmpty()) {
        PellomarMain.Inspector().Problems()->SetOpen(true);
        PellomarMain.Inspector().Find()->Open();
        PellomarMain.Inspector().Find()->FindText(QStringLiteral("Frame 03"));
        PellomarMain.Inspector().Find()->Step(true);
        PellomarMain.TreeView->setFocus();
    }
    int status = 0;
    // The delay counts while exec() runs, which gives the window time to lay out and paint.
    QTimer::singleShot(800, &app, [&] {
        if (!shotFile->Write(PellomarMain.grab().toImage())) status = 1;
        app.quit();
    });
    app.exec();
    return status;
}
