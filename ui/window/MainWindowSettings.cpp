// What the main window restores at start-up and keeps at close, and the
// File > Open Recent menu.
#include "window/Pellomar_Main.h"

#include "inspector/Inspector.h"
#include "inspector/ProblemsPanel.h"
#include "platform/FileDialogs.h"
#include "window/WindowSettings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSplitter>

namespace {
const QString kGeometry = QStringLiteral("window/geometry");
const QString kState = QStringLiteral("window/state");
const QString kSplitter = QStringLiteral("window/splitter");
const QString kFolder = QStringLiteral("dialogs/folder");
const QString kProblemsOpen = QStringLiteral("view/problemsOpen");
} // namespace

void TPellomarMain::RestoreSettings() {
    const std::unique_ptr<QSettings> settings = OpenWindowSettings();
    KeepSettings_ = true;
    if (settings->contains(kGeometry))
        restoreGeometry(settings->value(kGeometry).toByteArray());
    restoreState(settings->value(kState).toByteArray());
    Splitter->restoreState(settings->value(kSplitter).toByteArray());
    const QString folder = settings->value(kFolder).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && OpenDialog->FileName().isEmpty())
        FolderChange(folder);
    if (settings->value(kProblemsOpen, false).toBool())
        Inspector_->Problems()->SetOpen(true);
    Recent_.Read(*settings);
    FillRecentMenu();
}

void TPellomarMain::SaveSettings() const {
    if (!KeepSettings_)
        return;
    const std::unique_ptr<QSettings> settings = OpenWindowSettings();
    settings->setValue(kGeometry, saveGeometry());
    settings->setValue(kState, saveState());
    settings->setValue(kSplitter, Splitter->saveState());
    // The folder of the WAD shown, where the dialogs start; else where they were browsed last.
    const QString shown = OpenDialog->FileName();
    settings->setValue(kFolder, shown.isEmpty() ? OpenDialog->directory().absolutePath()
                                                : QFileInfo(shown).absolutePath());
    settings->setValue(kProblemsOpen, Inspector_->Problems()->IsOpen());
    Recent_.Write(*settings);
}

void TPellomarMain::RememberRecent(const QString& path) {
    Recent_.Add(path);
    FillRecentMenu();
    if (KeepSettings_) {
        // At once: a second window, or a crash, must not lose it.
        const std::unique_ptr<QSettings> settings = OpenWindowSettings();
        Recent_.Write(*settings);
    }
}

void TPellomarMain::FillRecentMenu() {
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
            if (!Busy_)
                OpenWad(path);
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
        if (KeepSettings_)
            Recent_.Write(*OpenWindowSettings());
    });
}
