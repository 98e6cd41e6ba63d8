#pragma once
// The program's one window. Its designed components, fields and handlers
// keep the names the rest of the program knows them by, over the window's
// parts: the outline view (tree/OutlineView.h), the inspector's tools under
// it (inspector/Inspector.h), the commands with their menus
// (commands/WindowCommands.h) and the preview dock. The window itself keeps
// the title, the open and close flow, the status bar and busy state, and the
// settings. The record `Wad` lives inside the window from creation to close;
// the window's session (session/WadSession.h) works over it.
//
// Everything runs on the GUI thread. The only re-entry is the message pump of
// the outline build, and the window is disabled (busy) while it runs.
#include "commands/DesignedPopupMenu.h"
#include "base/Attempt.h"
#include "window/ElidedLabel.h"
#include "base/StatusCodes.h"
#include "outline/OutlineBuilder.h"
#include "outline/OutlineMeasure.h"
#include "wad/Wad.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Inspector;
class OutlineView;
class PanelStatusBar;
class PlatformServices;
class PreviewDock;
class PreviewPlace;
class PreviewWindow;
class QAction;
class QDockWidget;
class QGroupBox;
class QMenu;
class QMimeData;
class QModelIndex;
class QSplitter;
class QToolButton;
class QTreeView;
class ShownFileWatch;
class WadFileDialog;
class WadSession;
class WindowCommands;

class TPellomarMain final : public QMainWindow {
    Q_OBJECT
public:
    // Creates the window and runs FormCreate: with at least one argument, the
    // first is opened before the window is first shown; the rest are ignored.
    TPellomarMain(PlatformServices& platform, const QStringList& arguments, QWidget* parent = nullptr);
    ~TPellomarMain() override;

    // Components. The context menu and its designed items are the commands'
    // own (WindowCommands), reached here under their designed names.
    QMenu* PopupMenu() const { return Designed().PopupMenu; }
    QAction* MenuItem01() const { return Designed().MenuItem01; } // "&Load Wad File", F3
    QAction* MenuItem02() const { return Designed().MenuItem02; } // "Save &Wad File", Ctrl+S
    QAction* MenuItem03() const { return Designed().MenuItem03; } // "Dump Wad to &Text File", F4
    QAction* N1() const { return Designed().N1; }                 // separator
    QAction* MenuItem09() const { return Designed().MenuItem09; } // "&Rebuild Wad", F10
    QAction* N2() const { return Designed().N2; }                 // separator
    QAction* MenuItem10() const { return Designed().MenuItem10; } // "&Preview", F5
    QGroupBox* InFileG = nullptr;
    ElidedLabel* InFileT = nullptr; // a long path loses its middle, never its file name
    QToolButton* LoadFileSB = nullptr;
    PanelStatusBar* StatusBar = nullptr;
    QTreeView* TreeView = nullptr;
    PreviewDock* PreviewPane = nullptr; // the dock that holds Preview, made hidden with the window
    PreviewWindow* Preview = nullptr;   // the preview inside PreviewPane
    WadFileDialog* OpenDialog = nullptr;
    WadFileDialog* SaveDialog = nullptr;
    QList<QPixmap> ImageList;
    QToolButton* QuickLoadSB = nullptr;
    QSplitter* Splitter = nullptr; // the outline above, the problems panel below

    // Fields: the record, and views of the session that works on it.
    TWad Wad;
    // The outline build's counters (the session's): the line to select
    // first, the quick fixes counted since the last save, the message pump's count.
    std::int32_t FocusNodeIndex() const;
    std::int32_t FixCount() const;
    std::int32_t PumpCounter() const;
    // Save, Dump and Rebuild are available: the record is editable and its
    // outline was built whole.
    bool WadEditable() const;

    // The parts of the window.
    OutlineView& Outline() const { return *Outline_; }
    ::Inspector& Inspector() const { return *Inspector_; }
    WindowCommands& Commands() const { return *Commands_; }
    // The WAD shown as the session works with it: opened, checked, measured
    // against the budget and outlined through it. Its record is `Wad`.
    WadSession& Session() const { return *Session_; }

    // Start-up, close and opening (the window's own handlers).
    void FormCreate(const QStringList& arguments);
    void FormClose();
    void FolderChange(const QString& folder);
    void LoadDialog();
    // Opens `path`, first asking what to do with unsaved changes (Unsaved).
    void OpenWad(const QString& path);
    // Opens the first local file of a drop; false when the drop named none.
    bool WMDropFiles(const QMimeData& drop);
    // The context menu (WindowCommands).
    void PopupMenuPopup(const QModelIndex& reported);
    void MenuItemClick(QAction* sender);
    // 2 for a leaf or an expanded node, 1 for a collapsed node with children.
    int TreeViewGetImageIndex(const QModelIndex& node) const;

    // Status bar and busy state.
    void ShowStatus(std::uint8_t code);
    void ShowStatus(StatusCode code) { ShowStatus(CodeOf(code)); }
    void BeginBusy(std::uint8_t kind);
    void BeginBusy(BusyKind kind) { BeginBusy(CodeOf(kind)); }
    void EndBusy();
    bool Busy() const { return Busy_; }

    // Edits of the values the lines show (window/EditFlow.cpp): F2 or a
    // double-click on a field line opens its editor (OutlineView); the text
    // typed is set through the session, the line, the problems and the
    // preview follow at once. Edit > Undo and Redo walk the history.
    void EditValue(std::uint32_t node, const QString& text);
    void UndoEdit();
    void RedoEdit();
    // Edits of the record that its file does not hold yet.
    bool EditsUnsaved() const;

    // The file the window shows (empty for none), named in the title.
    const QString& ShownFile() const { return ShownFile_; }
    // True when Save is available and the record differs from the file: the
    // outline's repairs or a rebuild are not saved yet. The title's mark.
    bool Unsaved() const;

    // The outline build, run by the session over this window's record: in
    // the form QuickLoadSB says, or in the form asked for.
    void BuildOutline();
    void BuildOutline(bool quickLoad);
    // View > Full Outline: the full outline of the WAD shown, whatever its
    // objects; its repairs go into the record. The quick-load switch stays as
    // it is and decides the next open's outline.
    void FullOutlineCommand();
    // The form of the outline shown: false for a full outline.
    bool QuickLoadShown() const { return QuickLoadShown_; }
    // The size of the file the shown record was read from.
    std::uint64_t LoadedFileBytes() const;
    void PumpMessages();
    void CountQuickFix();

    // Shows the preview dock at the current tree line.
    void PreviewCommand();
    // For a finding on texture entry or page `index` (record "Texture" or
    // "TexturePage"): opens the preview's texture view on it. False for any
    // other record.
    bool ShowTextureOf(const std::string& record, std::int64_t index);
    // Puts `dock` (named by its objectName) into the window's dock area, at
    // its remembered place when it has one.
    void AddDock(QDockWidget* dock, Qt::DockWidgetArea area);

    // What the window remembers between runs (window/WindowSettings.h):
    // restored by the program before the window is shown, kept when it
    // closes. A window that never restored them (tests, the screenshot tool)
    // keeps nothing.
    void RestoreSettings();
    void SaveSettings() const;

    // The label colours of the file label and its frame.
    static QColor GreyTextColour();
    static QColor WindowTextColour();

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class CommandSide; // what the commands see of the window (window/CommandSide.h)

    void CreateComponents();
    void LayOutComponents();
    void FitProblemsPanel(); // its splitter share, after it opened or closed
    void CreatePreview();
    // Right after a load, before the outline repairs it: the check's findings
    // and the repairs the outline will make. `fullOutline` gets the full
    // outline's measure that the check made, for the build that follows.
    void InspectRecord(std::optional<OutlineNeed>* fullOutline = nullptr);
    // BuildOutline(quickLoad), with the full outline measured already when
    // `fullOutline` holds its measure.
    void BuildMeasuredOutline(bool quickLoad, const std::optional<OutlineNeed>& fullOutline);
    bool OutlineWithinBudgetOrWanted(bool quickLoad, const OutlineNeed* measured);
    void SetFileLabel(const QString& text, const QColor& colour);
    void OpenConfirmedWad(const QString& path); // OpenWad once the changes are saved or given up
    void SetShownFile(const QString& path);      // the record now equals this file
    void RecordChanged();                        // the record no longer equals the file
    void ShowTitle();
    // With unsaved changes, asks Save / Discard / Cancel `before` ("closing");
    // true when the window may go on.
    bool KeepOrDropChanges(const QString& before);
    // Another program wrote or removed the file shown: says so and offers to
    // read it again (once the window is free to ask).
    void ShownFileChanged();
    // The switch was turned on or off, by hand or by an open: its tool tip says what the next open does.
    void QuickLoadSwitched(bool on);
    // True when Save would write bytes other than the file's (an editable record only).
    bool SaveWouldChangeFile() const;
    void ReportDone(const QString& text); // a command's outcome in the message panel
    void CreateEditCommands();            // Edit > Undo and Redo, the tree's editing
    std::optional<QString> EditStartText(std::uint32_t node) const;
    // The lines, the problems, the preview, the title and the history's
    // items after an edit, its undo or its redo; false when the outline the
    // edit needs could not be built (the edit is then taken back).
    bool ShowEdit(const struct EditOutcome& outcome);
    void ShowUndoItems();

    // Runs `work`; when it throws, runs `undo` and then shows the error's
    // text in the error box. True when `work` finished.
    template <class Work, class Undo>
    bool Attempt(Work&& work, Undo&& undo) {
        return AttemptOr([this](const QString& text) { ReportError(text); }, std::forward<Work>(work),
                         std::forward<Undo>(undo));
    }
    void ReportError(const QString& text);

    const DesignedPopupMenu& Designed() const { return *Designed_; }

    PlatformServices& Platform_;
    const DesignedPopupMenu* Designed_ = nullptr; // the commands' own
    QWidget* Client_ = nullptr;
    OutlineView* Outline_ = nullptr;
    ::Inspector* Inspector_ = nullptr;
    std::unique_ptr<WadSession> Session_; // over Wad and the outline view's store
    std::unique_ptr<CommandSide> CommandSide_;
    WindowCommands* Commands_ = nullptr;
    PreviewPlace* PreviewPlace_ = nullptr;
    ShownFileWatch* Watch_ = nullptr; // the file shown, against other programs writing it
    bool Busy_ = false;
    bool QuickLoadShown_ = false;
    QString ShownFile_;
    bool RecordDiffers_ = false;
    // Why the quick-load switch is on ("set by opening tut1.wad"; empty while
    // off), and why the outline shown is in quick-load form.
    QString QuickLoadReason_;
    QString ShownFormReason_;
    QString OpeningName_; // the file an open is reading, which may set the switch
    bool KeepSettings_ = false;
    QAction* UndoItem_ = nullptr;
    QAction* RedoItem_ = nullptr;
};
