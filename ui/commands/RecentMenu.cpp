// File > Open Recent: the files opened or saved last, kept in the settings
// at once when the window keeps settings at all.
#include "commands/WindowCommands.h"

#include "commands/CommandHost.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

void WindowCommands::RememberRecent(const QString& path) {
    Recent_.Add(path);
    FillRecentMenu();
    if (Host_.KeepsSettings()) {
        // At once: a second window, or a crash, must not lose it.
        const std::unique_ptr<QSettings> settings = OpenWindowSettings();
        Recent_.Write(*settings);
    }
}

void WindowCommands::FillRecentMenu() {
    RecentMenu->clear();
    int number = 0;
    for (const QString& path : Recent_.Paths()) {
        const QFileInfo file(path);
        const QString text = QStringLiteral("&%1 %2  (%3)")
                                 .arg(++number)
                                 .arg(file.fileName().replace(QLatin1Char('&'), QStringLiteral("&&")),
                                      QDir::toNativeSeparators(file.absolutePath()).replace(QLatin1Char('&'),
                                                                                             QStringLiteral("&&")));
        QAction* item = RecentMenu->addAction(text);
        item->setData(path);
        connect(item, &QAction::triggered, this, [this, path] {
            if (!Host_.IsBusy())
                Host_.Open(path);
        });
    }
    if (Recent_.Paths().isEmpty()) {
        RecentMenu->addAction(QStringLiteral("(none)"))->setEnabled(false);
        return;
    }
    RecentMenu->addSeparator();
    connect(RecentMenu->addAction(QStringLiteral("&Clear Recent Files")), &QAction::triggered, this, [this] {
        Recent_.Clear();
        FillRecentMenu();
        if (Host_.KeepsSettings())
            Recent_.Write(*OpenWindowSettings());
    });
}
