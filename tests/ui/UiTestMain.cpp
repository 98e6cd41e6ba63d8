#include "UiTestMain.h"

#include "app/StartWindow.h"
#include "base/WindowSettings.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <map>
#include <string>

namespace {
// Built on the first call, so static initialisers in other files can register in whatever order
// they run.
std::map<std::string, UiTestFactory>& Registry() {
    static std::map<std::string, UiTestFactory> tests;
    return tests;
}
} // namespace

int RegisterUiTest(const char* name, UiTestFactory factory) {
    Registry().emplace(name, std::move(factory));
    return 0;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the window remembers goes to a folder of the run's own, never the user's.
    QTemporaryDir settings;
    if (!settings.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication app(argc, argv);
    SetUpApplication(app);
    const char* only = argc > 1 ? argv[1] : nullptr;
    int failures = 0;
    for (const auto& [name, factory] : Registry()) {
        if (only && name != only)
            continue;
        // Each class starts from what a first run remembers, as it does when
        // run alone: what an earlier class left (the preview's view mode, the
        // recent files, the window's geometry) would change what it sees.
        OpenWindowSettings()->clear();
        std::unique_ptr<QObject> test = factory();
        char* testArgs[] = {argv[0]};
        failures += QTest::qExec(test.get(), 1, testArgs);
    }
    if (only && Registry().count(only) == 0) {
        std::fprintf(stderr, "no test class %s\n", only);
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
