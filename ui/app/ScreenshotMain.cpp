// pellomar-screenshot: pictures of the window (WindowShot.h) and of the
// preview (PreviewShot.h), drawn as the program draws them and written
// through the one writer, never over the WAD read. It draws offscreen when
// there is no display.
#include "app/PreviewShot.h"
#include "app/ShotArguments.h"
#include "app/StartWindow.h"
#include "app/WindowShot.h"

#include <QApplication>

#include <cstdlib>

namespace {

// With no display to open (none named, as on a server or in a container),
// the pictures are drawn offscreen: they need no screen.
void DrawOffscreenWithoutDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (AsksForHelp(argc, argv)) {
        PrintShotHelp();
        return 0;
    }
    DrawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    SetUpApplication(app);
    const QStringList arguments = WadArguments(app);
    if (arguments.value(0) == QStringLiteral("--preview") || arguments.value(0) == QStringLiteral("--static"))
        return PreviewShot(arguments);
    return WindowShot(app, arguments);
}
