// The commands' menus and dialogs, made in the order the menus list them.
#include "commands/WindowCommands.h"

#include "commands/CommandHost.h"
#include "platform/FileDialogs.h"

#include <QCoreApplication>
#include <QMainWindow>

// Builds the menus first and then the commands that go into them, and hands the commands' reports
// and errors to the host.
WindowCommands::WindowCommands(CommandHost& host) : QObject(&host.Window()), Host_(host) {
    ExportDialog = new WadFileDialog(&Host_.Window(), QFileDialog::AcceptSave, QCoreApplication::applicationDirPath(),
                                     QStringLiteral("Text files (*.txt)"));
    CreatePopupMenu();
    // Stores each menu's end marker in MenuEnds_, above which AddCommand inserts, so it must run
    // before later steps add commands.
    CreateMenuBar();
    CreateOutlineCommands();
    CreateGltfExport();
    CreateObjectCommands();
    CreateAnimationImport();
}

void WindowCommands::ReportDone(const QString& text) { Host_.Report(text); }

void WindowCommands::ShowError(const QString& text) { Host_.ShowError(text); }
