/*
 * Sets the application's name and icon and reads the command line in two passes over the same
 * options. AnswerHelpAndVersion must run before the QApplication is made, because it creates a
 * core application of its own and only one may exist at a time. ParseProgramArguments needs the
 * QApplication, which has by then taken Qt's own options out.
 */
#include "app/StartWindow.h"

#include "window/Pictures.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>

void SetUpApplication(QApplication& app) {
    const QString title = QStringLiteral("Pellomar v1.0");
    QApplication::setApplicationName(title);
    QApplication::setApplicationDisplayName(title);
    app.setWindowIcon(ProgramIcon());
}

QStringList WadArguments(const QApplication& app) { return app.arguments().mid(1); }

namespace {

// Members are initialised in the order they are declared, so parser must stay first: help calls
// it.
struct ProgramOptions {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Displays version information.")};

    ProgramOptions() {
        parser.setApplicationDescription(QStringLiteral(
            "pellomar: the window for looking inside, checking, repairing, rebuilding and dumping WAD\n"
            "object archives. It opens the WAD named, if any; others are opened with the folder button,\n"
            "the context menu (F3) or by dropping them on the window."));
        parser.addOption(version);
        parser.addPositionalArgument(QStringLiteral("FILE.wad"), QStringLiteral("WAD file to open."),
                                     QStringLiteral("[FILE.wad]"));
    }
};

} // namespace

void AnswerHelpAndVersion(int argc, char** argv) {
    // A core application only: it names the program in the usage line and
    // needs no display. Qt's own options are not known yet, so errors wait.
    QCoreApplication core(argc, argv);
    ProgramOptions options;
    // parse() only records an error and returns, while process() in ParseProgramArguments prints
    // it and ends the program.
    options.parser.parse(QCoreApplication::arguments());
    if (options.parser.isSet(options.help)) {
        std::fputs(qPrintable(options.parser.helpText()), stdout);
        std::exit(EXIT_SUCCESS);
    }
    if (options.parser.isSet(options.version)) {
        std::printf("pellomar %s\n", PELLOMAR_VERSION);
        std::exit(EXIT_SUCCESS);
    }
}

QStringList ParseProgramArguments(const QApplication& app) {
    ProgramOptions options;
    options.parser.process(app);
    return options.parser.positionalArguments();
}
