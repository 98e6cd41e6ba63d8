// The main window's open and close flow: start-up, the open dialog, a
// drop, Open Recent and the command line all end in OpenWad, which asks
// first about unsaved changes (Save / Discard / Cancel) and then opens the
// file through the window's session; the title names the file shown and
// marks changes not saved yet.
#include "window/Pellomar_Main.h"

#include "commands/WindowCommands.h"
#include "inspector/Inspector.h"
#include "platform/FileDialogs.h"
#include "platform/PlatformServices.h"
#include "session/WadSession.h"
#include "tree/OutlineView.h"
#include "window/WadFileName.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

#include <optional>

void TPellomarMain::FormCreate(const QStringList& arguments) {
    PumpCounter = 0;
    WadEditable = false;
    setAcceptDrops(true);
    InitWad(Wad);
    if (!arguments.isEmpty())
        OpenWad(arguments.front());
}

void TPellomarMain::FormClose() { FreeWad(Wad); }

void TPellomarMain::closeEvent(QCloseEvent* event) {
    // The outline build runs the message loop; the record must outlive it.
    if (Busy_ || !KeepOrDropChanges(QStringLiteral("closing"))) {
        event->ignore();
        return;
    }
    SaveSettings();
    FormClose();
    event->accept();
}

void TPellomarMain::FolderChange(const QString& folder) {
    for (WadFileDialog* dialog : {OpenDialog, SaveDialog}) {
        if (dialog->directory().absolutePath() != QDir(folder).absolutePath())
            dialog->setDirectory(folder);
    }
}

void TPellomarMain::LoadDialog() {
    // Asked before the dialog, as the desktop's programs do.
    if (Busy_ || !KeepOrDropChanges(QStringLiteral("opening another file")))
        return;
    const std::optional<QString> chosen = Platform_.RunFileDialog(*OpenDialog);
    if (!chosen)
        return;
    // The dialog takes the chosen name once the open has read it (OpenConfirmedWad).
    OpenConfirmedWad(*chosen);
}

void TPellomarMain::OpenWad(const QString& given) {
    if (Busy_ || !KeepOrDropChanges(QStringLiteral("opening another file")))
        return;
    OpenConfirmedWad(given);
}

void TPellomarMain::OpenConfirmedWad(const QString& given) {
    // Made absolute against the working folder once, here: the save and dump
    // names and the dialogs then all start from the WAD's own folder.
    const QString path = given.isEmpty() ? given : QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    BeginBusy(BusyKind::Loading);
    bool outlining = false;
    const bool opened = Attempt(
        [&] {
            if (!HasWadExtension(path)) {
                SetShownFile(QString());
                SetFileLabel(QStringLiteral("Invalid File"), GreyTextColour());
                OpenDialog->SetFileName(path);
                Outline_->Clear();
                FreeWad(Wad);
                WadEditable = false;
                Inspector_->ForgetInspection();
                ShowStatus(StatusCode::InvalidFile);
                return;
            }
            // The session reads into a record of its own: a file that fails
            // to load leaves the WAD shown, and its unsaved changes, as they
            // were. It names the file and the step, and knows the size it read.
            Session_->Open(CorePath(path));
            Outline_->Clear();
            SetShownFile(path);
            SetFileLabel(path, WindowTextColour());
            // The WAD shown names the next save and dump, however it was opened.
            OpenDialog->SetFileName(path);
            Commands_->RememberRecent(path);
            std::optional<OutlineNeed> fullOutline;
            InspectRecord(&fullOutline);
            if (Session_->Editable()) {
                WadEditable = true;
                ShowStatus(StatusCode::Empty);
            } else {
                WadEditable = false;
                ShowStatus(StatusCode::MultipleObjects);
                QuickLoadSB->setChecked(true);
            }
            outlining = true;
            BuildMeasuredOutline(QuickLoadSB->isChecked(), fullOutline);
        },
        [&] {
            if (outlining) {
                // The lines built so far stay, to show where the outline
                // stopped; a record whose outline failed is neither saved,
                // dumped nor rebuilt.
                WadEditable = false;
            } else {
                ReportDone(QStringLiteral("Not opened: ") + QFileInfo(path).fileName());
            }
            EndBusy();
        });
    if (opened)
        EndBusy();
}

void TPellomarMain::SetShownFile(const QString& path) {
    ShownFile_ = path;
    RecordDiffers_ = false;
    ShowTitle();
}

void TPellomarMain::ShowTitle() {
    // The mark only where Save can keep the changes.
    const QString caption = QStringLiteral("Pellomar v1.0");
    setWindowTitle(ShownFile_.isEmpty() || !Wad.Loaded
                       ? caption
                       : QFileInfo(ShownFile_).fileName() + QStringLiteral("[*] \u2014 ") + caption);
    setWindowModified(Unsaved());
    ShowUndoItems();
}

bool TPellomarMain::Unsaved() const { return Wad.Loaded && ((WadEditable && RecordDiffers_) || EditsUnsaved()); }

void TPellomarMain::RecordChanged() {
    RecordDiffers_ = true;
    ShowTitle();
}

bool TPellomarMain::KeepOrDropChanges(const QString& before) {
    if (!Unsaved())
        return true;
    const QString name = QFileInfo(ShownFile_).fileName();
    switch (Platform_.AskSaveChanges(
        this, QStringLiteral("The WAD shown differs from %1 (%3 not saved yet).\n"
                             "Save it before %2?")
                  .arg(name, before,
                       EditsUnsaved() ? QStringLiteral("edits") : QStringLiteral("repairs or a rebuild")))) {
    case UnsavedChoice::Save:
        return Commands_->SaveRecord();
    case UnsavedChoice::Discard:
        return true;
    case UnsavedChoice::Cancel:
        break;
    }
    return false;
}

bool TPellomarMain::WMDropFiles(const QMimeData& drop) {
    for (const QUrl& url : drop.urls()) {
        if (url.isLocalFile()) {
            OpenWad(url.toLocalFile());
            return true;
        }
    }
    return false;
}

void TPellomarMain::dragEnterEvent(QDragEnterEvent* event) {
    if (Busy_ || !event->mimeData()->hasUrls())
        return;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
    }
}

void TPellomarMain::dropEvent(QDropEvent* event) {
    if (!Busy_ && WMDropFiles(*event->mimeData()))
        event->acceptProposedAction();
}

void TPellomarMain::InspectRecord(std::optional<OutlineNeed>* fullOutline) {
    Inspector_->InspectRecord([this, fullOutline] { return Session_->Check(fullOutline); });
}
