// The context menu, its shortcut keys, and the save, dump and rebuild
// commands it carries.
#include "window/Pellomar_Main.h"

#include "platform/FileDialogs.h"
#include "tree/OutlineModel.h"
#include "tree/OutlineView.h"
#include "window/Attempt.h"
#include "window/PanelStatusBar.h"
#include "platform/PlatformServices.h"
#include "window/WadFileName.h"
#include "session/WadSession.h"
#include "outline/OutlineText.h"
#include "wad/PellomarError.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTreeView>

#include <optional>

namespace {
// Each number is stored as its menu item's data and switched on in MenuItemClick. An action
// without data reads as 0 there, so 0 must stay unused.
enum Command : int { kLoad = 1, kSave = 2, kDump = 3, kRebuild = 9, kPreview = 10 };
}

// Creates two actions for one key: the visible menu item and a window-level action that stands in
// for it while the menu is closed. Their contexts must differ, because Qt treats one key on two
// live shortcuts as ambiguous and triggers neither.
QAction* TPellomarMain::AddMenuItem(const QString& caption, int command, const QKeySequence& key) {
    auto* item = PopupMenu->addAction(caption);
    item->setData(command);
    // Shown in the menu, and live only while the menu itself has the keys;
    // with the menu closed the window's own shortcut actions answer.
    item->setShortcut(key);
    item->setShortcutContext(Qt::WidgetShortcut);
    connect(item, &QAction::triggered, this, [this, item] { MenuItemClick(item); });

    auto* shortcut = new QAction(this);
    shortcut->setShortcut(key);
    shortcut->setShortcutContext(Qt::WindowShortcut);
    // Goes through ShortcutCommand rather than triggering the item, whose enabled state may date
    // from the last time the menu was prepared.
    connect(shortcut, &QAction::triggered, this, [this, item] { ShortcutCommand(item); });
    addAction(shortcut);
    ShortcutActions_.append(shortcut);
    return item;
}

void TPellomarMain::CreatePopupMenu() {
    PopupMenu = new QMenu(this);
    MenuItem01 = AddMenuItem(QStringLiteral("&Load Wad File"), kLoad, QKeySequence(Qt::Key_F3));
    MenuItem02 = AddMenuItem(QStringLiteral("Save &Wad File"), kSave, QKeySequence(Qt::CTRL | Qt::Key_S));
    MenuItem03 = AddMenuItem(QStringLiteral("Dump Wad to &Text File"), kDump, QKeySequence(Qt::Key_F4));
    N1 = PopupMenu->addSeparator();
    MenuItem09 = AddMenuItem(QStringLiteral("&Rebuild Wad"), kRebuild, QKeySequence(Qt::Key_F10));
    N2 = PopupMenu->addSeparator();
    MenuItem10 = AddMenuItem(QStringLiteral("&Preview"), kPreview, QKeySequence(Qt::Key_F5));
    for (QAction* item : {MenuItem02, MenuItem03, MenuItem09})
        item->setEnabled(false);
}

// Chooses the line the menu is about and the place it opens, then lets PopupMenuPopup prepare the
// items. The event is accepted even while busy, so it does not travel on to a parent widget.
void TPellomarMain::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (Busy_)
        return;
    // Over a tree row the menu acts on that row; otherwise on the current one.
    QModelIndex reported = TreeView->currentIndex();
    // Mapped from the global position because the event's own coordinates belong to the window,
    // while indexAt expects those of the viewport.
    const QPoint inTree = TreeView->viewport()->mapFromGlobal(event->globalPos());
    if (event->reason() == QContextMenuEvent::Mouse && TreeView->viewport()->rect().contains(inTree)) {
        const QModelIndex under = TreeView->indexAt(inTree);
        if (under.isValid())
            reported = under;
    }
    // From the keyboard (the Menu key, Shift+F10) the menu opens at the selected line.
    QPoint at = event->globalPos();
    // A line scrolled out of view fails the intersects test below, and the menu then opens at the
    // event's position.
    const QRect row = TreeView->visualRect(reported);
    if (event->reason() != QContextMenuEvent::Mouse && reported.isValid() &&
        TreeView->viewport()->rect().intersects(row))
        at = TreeView->viewport()->mapToGlobal(row.bottomLeft());
    if (Attempt([&] { PopupMenuPopup(reported); }))
        PopupMenu->popup(at);
}

// Builds a keyboard event so that contextMenuEvent opens the menu at the selected line. The cursor
// position matters only when that line is not visible.
void TPellomarMain::OpenContextMenuFromKeyboard() {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, mapFromGlobal(QCursor::pos()), QCursor::pos());
    contextMenuEvent(&event);
}

// The preparation shared by the mouse, the Menu key and the shortcuts: it empties the message
// panel, makes the reported line current and then refreshes the commands. The selection is moved
// first, so EnableCommands runs with the new current line.
void TPellomarMain::PopupMenuPopup(const QModelIndex& reported) {
    ShowStatus(StatusCode::Empty);
    if (Wad.Loaded && reported.isValid()) {
        // Found again by its pre-order index, which the index carries.
        const QModelIndex node = Outline_->Model().IndexOf(Outline_->Store().NodeAt(OutlineModel::NodeOf(reported)));
        TreeView->setCurrentIndex(node);
    }
    EnableCommands();
}

// Prepares the items as opening the menu would, so isEnabled answers for the present state. A
// disabled command is reported instead of being silently ignored; removing the ampersand turns
// "Save &Wad File" into "Save Wad File" for the message.
void TPellomarMain::ShortcutCommand(QAction* item) {
    if (Busy_)
        return;
    if (!Attempt([&] { PopupMenuPopup(TreeView->currentIndex()); }))
        return;
    if (item->isEnabled())
        MenuItemClick(item);
    else
        ReportUnavailable(item->text().remove(QLatin1Char('&')));
}

// Tests from the broadest reason down, so the last text is reached only with a loaded WAD that the
// session calls editable. With 2 movables and 1 static mesh the middle text starts "the WAD holds
// 2 movables and 1 static mesh".
QString TPellomarMain::WhyNotEditable() const {
    if (!Wad.Loaded)
        return QStringLiteral("no WAD is open");
    if (!Session_->Editable())
        return QStringLiteral("the WAD holds %1 movable%2 and %3 static mesh%4; only a WAD with exactly one movable "
                              "and no static mesh can be saved, dumped or rebuilt")
            .arg(Wad.MovableCount)
            .arg(Wad.MovableCount == 1 ? "" : "s")
            .arg(Wad.StaticMeshCount)
            .arg(Wad.StaticMeshCount == 1 ? "" : "es");
    return QStringLiteral("the outline of the WAD did not finish");
}

// An empty why means that WhyNotEditable supplies the reason.
void TPellomarMain::ReportUnavailable(const QString& command, const QString& why) {
    ReportDone(command + QStringLiteral(" is not available: ") + (why.isEmpty() ? WhyNotEditable() : why));
    Platform_.Beep();
}

void TPellomarMain::MenuItemClick(QAction* sender) {
    switch (sender->data().toInt()) {
    case kLoad:
        LoadDialog();
        break;
    case kSave:
        SaveWadAs();
        break;
    case kDump:
        DumpCommand();
        break;
    case kRebuild:
        RebuildCommand();
        break;
    case kPreview:
        PreviewCommand();
        break;
    default:
        break;
    }
}

void TPellomarMain::SaveWadAs() { SaveRecord(); }

// Returns false when the dialog is cancelled, a replacement is refused or the write fails, so a
// caller can tell whether the record reached the file.
bool TPellomarMain::SaveRecord() {
    SaveDialog->SetFileName(OpenDialog->FileName());
    FixCount = 0;
    StatusBar->SetPanelText(1, QString());
    const std::optional<QString> chosen = Platform_.RunFileDialog(*SaveDialog);
    if (!chosen)
        return false;
    SaveDialog->SetFileName(*chosen);
    // The replace question and the write both use this completed name: choosing "cave" asks about
    // and writes "cave.wad".
    const QString name = SaveNameFor(*chosen);
    // The open file is saved over without a question; any other is kept unless the user says so.
    if (!SameFile(name, OpenDialog->FileName()) && !SameFile(name, ShownFile_) && !MayReplace(name))
        return false;
    // The label names the saved file only once it is written.
    return Attempt([&] {
        InFileStep(CorePath(name), FileStep::Save, [&] { SaveWad(Wad, CorePath(name)); });
        // Reached only after the write returned, since an error leaves the lambda before this
        // line. From here on MayReplace lets this file be written again without asking.
        Written_.Remember(name);
        RememberRecent(name);
        InFileT->setText(name);
        SetShownFile(name);
        ReportDone(QStringLiteral("Saved ") + QFileInfo(name).fileName());
        // The file now holds the record: what the panel and the marks say is about it.
        InspectRecord();
    });
}

// Writes nothing itself; callers ask it before they write. The question is skipped for a file that
// does not exist or that Written_ already remembers.
bool TPellomarMain::MayReplace(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists() || Written_.Wrote(path))
        return true;
    return Platform_.AskReplace(this, QStringLiteral("%1 already exists in %2.\nReplace it?")
                                          .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())));
}

// Takes no dialog: the text goes beside the open file, so "maps/cave.wad" is dumped to
// "maps/cave.txt".
void TPellomarMain::DumpCommand() {
    const QString name = DumpNameFor(OpenDialog->FileName());
    if (!MayReplace(name)) {
        ReportDone(QStringLiteral("Not dumped: %1 kept as it was").arg(QFileInfo(name).fileName()));
        return;
    }
    WriteOutline(name);
}

// Shared by the dump and the export, which settle the replace question beforehand. The text comes
// from the outline's store rather than from the record, so it holds the outline as last built.
void TPellomarMain::WriteOutline(const QString& name) {
    Attempt([&] {
        InFileStep(CorePath(name), FileStep::Dump, [&] { SaveOutlineText(Outline_->Store(), CorePath(name)); });
        Written_.Remember(name);
        ReportDone(QStringLiteral("Dumped %1 lines to %2").arg(Outline_->Store().Count()).arg(QFileInfo(name).fileName()));
    });
}

void TPellomarMain::ExportOutlineCommand() {
    if (Busy_)
        return;
    // With no WAD loaded the reason is passed empty, and ReportUnavailable falls back to "no WAD
    // is open".
    if (!Wad.Loaded || Outline_->Store().Empty() || !Outline_->Shown()) {
        ReportUnavailable(QStringLiteral("Export Outline as Text"),
                          Wad.Loaded ? QStringLiteral("no outline is shown") : QString());
        return;
    }
    ExportDialog->SetFileName(DumpNameFor(OpenDialog->FileName()));
    const std::optional<QString> chosen = Platform_.RunFileDialog(*ExportDialog);
    if (!chosen)
        return;
    // Only a name without a suffix is completed: "cave" becomes "cave.txt", while "cave.log"
    // stays. This comes before MayReplace, so the question is about the file really written.
    const QString name = QFileInfo(*chosen).suffix().isEmpty() ? *chosen + QStringLiteral(".txt") : *chosen;
    ExportDialog->SetFileName(name);
    if (MayReplace(name))
        WriteOutline(name);
}

// Rebuilds the record in memory and outlines it again; the file stays untouched until a save. The
// busy state keeps the window disabled while the outline build pumps messages.
void TPellomarMain::RebuildCommand() {
    BeginBusy(BusyKind::Rebuilding);
    const bool rebuilt = Attempt(
        [&] {
            const TRebuildReport report =
                InFileStep(CorePath(OpenDialog->FileName()), FileStep::Rebuild, [&] { return RebuildWad(Wad); });
            // Marked before the outline is built, so the record still counts as changed if a later
            // step throws. InspectRecord must precede BuildOutline, whose repairs would otherwise
            // alter what the check sees.
            RecordChanged();
            InspectRecord();
            BuildOutline();
            // Not saved yet: the message says what the rebuild made up.
            if (report.FilledFrameWords > 0)
                ReportDone(QStringLiteral("Rebuilt: %1 keyframe words filled with 0, in %2 animation%3")
                               .arg(report.FilledFrameWords)
                               .arg(report.FilledAnimations)
                               .arg(report.FilledAnimations == 1 ? QString() : QStringLiteral("s")));
            else
                ReportDone(QStringLiteral("Rebuilt"));
        },
        [&] { EndBusy(); });
    // After an error the undo step has already ended the busy state, before the error box opened,
    // so this call is for success alone and EndBusy runs once either way.
    if (rebuilt)
        EndBusy();
}
