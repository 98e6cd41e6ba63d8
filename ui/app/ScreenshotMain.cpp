// pellomar-screenshot OUT.png [WAD]: starts the window as the program does,
// lets it settle on screen, and writes what it shows to OUT.png: with a WAD,
// the find bar on "Frame 03" and the problems panel open as well.
// pellomar-screenshot --preview M A K WAD OUT.png: the preview window at
// keyframe K of animation A of movable M instead.
#include "inspector/FindBar.h"
#include "window/Pellomar_Main.h"
#include "inspector/ProblemsPanel.h"
#include "preview/PreviewWindow.h"
#include "platform/QtPlatformServices.h"
#include "app/StartWindow.h"

#include <QApplication>
#include <QTreeView>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

#include "wad/PellomarError.h"
#include "wad/Wad.h"

namespace {

int PreviewShot(QApplication& app, const QStringList& arguments) {
    bool ok[3] = {false, false, false};
    const int m = arguments.value(1).toInt(&ok[0]), a = arguments.value(2).toInt(&ok[1]),
              k = arguments.value(3).toInt(&ok[2]);
    if (arguments.size() != 6 || !ok[0] || !ok[1] || !ok[2]) {
        std::fprintf(stderr, "usage: pellomar-screenshot --preview MOVABLE ANIMATION KEYFRAME WAD OUT.png\n");
        return 2;
    }
    TWad wad;
    InitWad(wad);
    try {
        const std::string path = arguments[4].toStdString();
        InFileStep(path, FileStep::Open, [&] { LoadWad(wad, path); });
    } catch (const PellomarError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    int status = 0;
    {
        PreviewWindow preview(wad);
        preview.resize(800, 720);
        preview.ShowMovable(m);
        preview.ShowAnimation(a, k);
        preview.show();
        QTimer::singleShot(300, &app, [&] {
            if (!preview.grab().save(arguments[5])) {
                std::fprintf(stderr, "pellomar-screenshot: cannot write %s\n", qPrintable(arguments[5]));
                status = 1;
            }
            app.quit();
        });
        app.exec();
    }
    FreeWad(wad);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetUpApplication(app);
    QStringList arguments = WadArguments(app);
    if (arguments.value(0) == QStringLiteral("--preview"))
        return PreviewShot(app, arguments);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: pellomar-screenshot OUT.png [WAD]\n");
        return 2;
    }
    const QString out = arguments.takeFirst();
    QtPlatformServices platform;
    TPellomarMain PellomarMain(platform, arguments);
    PellomarMain.show();
    PellomarMain.activateWindow();
    if (!arguments.isEmpty()) {
        PellomarMain.Problems->SetOpen(true);
        PellomarMain.SearchBar->Open();
        PellomarMain.SearchBar->FindText(QStringLiteral("Frame 03"));
        PellomarMain.SearchBar->Step(true);
        PellomarMain.TreeView->setFocus();
    }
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
