/*
 * Names the application, sets its icon and hands on the arguments left after Qt has taken out its
 * own.
 */
#include "StartWindow.h"

#include "Pictures.h"

#include <QApplication>

void SetUpApplication(QApplication& app) {
    const QString title = QStringLiteral("Pellomar v1.0");
    QApplication::setApplicationName(title);
    QApplication::setApplicationDisplayName(title);
    app.setWindowIcon(ProgramIcon());
}

QStringList WadArguments(const QApplication& app) { return app.arguments().mid(1); }
