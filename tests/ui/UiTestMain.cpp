/*
 * Collects the test classes registered before main() starts, then runs them in name order within
 * one QApplication. It exits with 0 when all pass, 1 after a failure and 2 for an unknown class
 * name.
 */
#include "UiTestMain.h"

#include "app/StartWindow.h"

#include <QApplication>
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
    // Settings the tests write (the preview's view modes, for one) go to a
    // scratch folder, never into the user's own.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    SetUpApplication(app);
    const char* only = argc > 1 ? argv[1] : nullptr;
    int failures = 0;
    for (const auto& [name, factory] : Registry()) {
        if (only && name != only)
            continue;
        std::unique_ptr<QObject> test = factory();
        // The class name is left out, as Qt Test would take it for a test function.
        char* testArgs[] = {argv[0]};
        failures += QTest::qExec(test.get(), 1, testArgs);
    }
    if (only && Registry().count(only) == 0) {
        std::fprintf(stderr, "no test class %s\n", only);
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
