// What the main window restores at start-up and keeps at close.
#include "window/Pellomar_Main.h"

#include "commands/WindowCommands.h"
#include "inspector/Inspector.h"
#include "inspector/ProblemsPanel.h"
#include "platform/FileDialogs.h"
#include "base/WindowSettings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSplitter>

namespace {
// Keys in the settings store; a renamed key no longer finds the value kept under its old name.
const QString kGeometry = QStringLiteral("window/geometry");
const QString kState = QStringLiteral("window/state");
const QString kSplitter = QStringLiteral("window/splitter");
const QString kFolder = QStringLiteral("dialogs/folder");
const QString kProblemsOpen = QStringLiteral("view/problemsOpen");
} // namespace

// Also sets KeepSettings_, without which SaveSettings writes nothing.
void TPellomarMain::RestoreSettings() {
    const std::unique_ptr<QSettings> settings = OpenWindowSettings();
    KeepSettings_ = true;
    // With no geometry kept, the centred size set by CreateComponents stands.
    if (settings->contains(kGeometry))
        restoreGeometry(settings->value(kGeometry).toByteArray());
    // Docks are matched by object name; one made later gets its place through AddDock. An empty
    // value, as on a first run, changes nothing.
    restoreState(settings->value(kState).toByteArray());
    Splitter->restoreState(settings->value(kSplitter).toByteArray());
    const QString folder = settings->value(kFolder).toString();
    // A file name already in the dialog means the command line opened a WAD, whose folder wins
    // over the remembered one. A folder that is gone is passed over.
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && OpenDialog->FileName().isEmpty())
        FolderChange(folder);
    if (settings->value(kProblemsOpen, false).toBool())
        Inspector_->Problems()->SetOpen(true);
    Commands_->Recent().Read(*settings);
    Commands_->FillRecentMenu();
}

// closeEvent calls this once the close is certain, so a cancelled close stores nothing.
void TPellomarMain::SaveSettings() const {
    if (!KeepSettings_)
        return;
    const std::unique_ptr<QSettings> settings = OpenWindowSettings();
    settings->setValue(kGeometry, saveGeometry());
    settings->setValue(kState, saveState());
    settings->setValue(kSplitter, Splitter->saveState());
    // The folder of the WAD shown, where the dialogs start; else where they were browsed last.
    const QString shown = OpenDialog->FileName();
    // With /wads/a/tut1.wad shown, /wads/a is kept.
    settings->setValue(kFolder, shown.isEmpty() ? OpenDialog->directory().absolutePath()
                                                : QFileInfo(shown).absolutePath());
    settings->setValue(kProblemsOpen, Inspector_->Problems()->IsOpen());
    Commands_->Recent().Write(*settings);
}
