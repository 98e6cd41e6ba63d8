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
#include "window/ShownFileWatch.h"
#include "wad/ByteSink.h"
#include "base/WadFileName.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <optional>

void TPellomarMain::FormCreate(const QStringList& arguments) {
    Session_->Counters().PumpCounter = 0;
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
                Session_->RecordChanged();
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
                ShowStatus(StatusCode::Empty);
            } else {
                ShowStatus(StatusCode::MultipleObjects);
                OpeningName_ = QFileInfo(path).fileName();
                QuickLoadSB->setChecked(true);
                OpeningName_.clear();
            }
            outlining = true;
            BuildMeasuredOutline(QuickLoadSB->isChecked(), fullOutline);
        },
        [&] {
            if (outlining) {
                // The lines built so far stay, to show where the outline
                // stopped; a record whose outline failed is neither saved,
                // dumped nor rebuilt.
                Session_->ForgoOutline();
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
    Watch_->Track(path);
    ShowTitle();
}

void TPellomarMain::ShownFileChanged() {
    // Never in the middle of an outline build or over another question: once
    // the window is free again.
    if (Busy_ || QApplication::activeModalWidget()) {
        QTimer::singleShot(250, this, [this] {
            if (Watch_->ChangedOnDisk())
                ShownFileChanged();
        });
        return;
    }
    if (!Watch_->ChangedOnDisk() || ShownFile_.isEmpty())
        return;
    Watch_->Acknowledge();
    const QString name = QFileInfo(ShownFile_).fileName();
    if (!QFileInfo::exists(ShownFile_)) {
        ReportDone(QStringLiteral("%1 was removed or renamed on disk; Save writes it again").arg(name));
        return;
    }
    ReportDone(QStringLiteral("%1 was changed on disk by another program").arg(name));
    const QString lost = Unsaved() ? QStringLiteral(" and its unsaved changes") : QString();
    if (Platform_.AskReload(this, QStringLiteral("%1 was changed on disk by another program.\n"
                                                 "Reload it? The WAD shown%2 would be replaced by the file's.")
                                      .arg(name, lost)))
        OpenConfirmedWad(ShownFile_);
}

void TPellomarMain::QuickLoadSwitched(bool on) {
    // Turned on by an open keeps that file's name; by hand, says so.
    if (!on)
        QuickLoadReason_.clear();
    else if (!OpeningName_.isEmpty())
        QuickLoadReason_ = QStringLiteral("set by opening %1").arg(OpeningName_);
    else if (QuickLoadReason_.isEmpty())
        QuickLoadReason_ = QStringLiteral("switched on by hand");
    QuickLoadSB->setToolTip(
        on ? QStringLiteral("Quick Wad Load is on (%1): the next WAD opens in quick-load form, only its section "
                            "headers, movables and static meshes, and Save writes it as read. Click to open the "
                            "next one in full.")
                 .arg(QuickLoadReason_)
           : QStringLiteral("Quick Wad Load is off: the next WAD opens with its full outline and its repairs, "
                            "unless it cannot be edited (that switches it on). Click to open the next one in "
                            "quick-load form."));
}

bool TPellomarMain::SaveWouldChangeFile() const {
    MemorySink sink;
    SaveWad(Wad, sink);
    QFile file(ShownFile_);
    if (!file.open(QIODevice::ReadOnly) || file.size() != static_cast<qint64>(sink.Bytes().size()))
        return true;
    const QByteArray held = file.readAll();
    return held.size() != static_cast<qsizetype>(sink.Bytes().size()) ||
           !std::equal(held.begin(), held.end(), reinterpret_cast<const char*>(sink.Bytes().data()));
}

void TPellomarMain::ShowTitle() {
    // The mark only where Save can keep the changes; the form of the outline
    // when it is the quick-load one, and why.
    const QString caption = QStringLiteral("Pellomar v1.0");
    const QString form = QuickLoadShown_ && !ShownFormReason_.isEmpty()
                             ? QStringLiteral(" (quick-load form: %1)").arg(ShownFormReason_)
                             : QString();
    setWindowTitle(ShownFile_.isEmpty() || !Wad.Loaded
                       ? caption
                       : QFileInfo(ShownFile_).fileName() + QStringLiteral("[*]") + form + QStringLiteral(" \u2014 ") +
                             caption);
    setWindowModified(Unsaved());
    ShowUndoItems();
}

bool TPellomarMain::Unsaved() const { return Wad.Loaded && ((WadEditable() && RecordDiffers_) || EditsUnsaved()); }

void TPellomarMain::RecordChanged() {
    // A rebuild of a WAD packed already writes the very bytes of the file.
    RecordDiffers_ = SaveWouldChangeFile();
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
