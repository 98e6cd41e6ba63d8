#pragma once
// The program's one window. Its components and fields carry the names the
// rest of the program knows them by; they are public so that the commands,
// the outline build, the tests and the benchmark reach the very widgets the
// user sees. The record `Wad` lives inside the window from creation to close.
//
// Everything runs on the GUI thread. The only re-entry is the message pump of
// the outline build, and the window is disabled (busy) while it runs.
#include "window/Attempt.h"
#include "window/ElidedLabel.h"
#include "window/StatusCodes.h"
#include "window/WindowSettings.h"
#include "window/WrittenFiles.h"
#include "outline/OutlineBuilder.h"
#include "wad/OutlineRepairs.h"
#include "objects/ObjectMove.h"
#include "wad/Wad.h"

#include <QHash>

#include <QList>
#include <QMainWindow>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class Inspector;
class OutlineView;
class PanelStatusBar;
class PlatformServices;
class PreviewDock;
class PreviewWindow;
class QAction;
class QDockWidget;
class QGroupBox;
class QLabel;
class QMenu;
class QMimeData;
class QModelIndex;
class QToolButton;
class QSplitter;
class QTreeView;
class WadFileDialog;
class WadSession;

class TPellomarMain final : public QMainWindow {
    Q_OBJECT
public:
    // Creates the window and runs FormCreate: with at least one argument, the
    // first is opened before the window is first shown; the rest are ignored.
    TPellomarMain(PlatformServices& platform, const QStringList& arguments, QWidget* parent = nullptr);
    ~TPellomarMain() override;

    // Components.
    QGroupBox* InFileG = nullptr;
    ElidedLabel* InFileT = nullptr; // a long path loses its middle, never its file name
    QToolButton* LoadFileSB = nullptr;
    PanelStatusBar* StatusBar = nullptr;
    QTreeView* TreeView = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* MenuItem01 = nullptr; // 1 "&Load Wad File", F3
    QAction* MenuItem02 = nullptr; // 2 "Save &Wad File", Ctrl+S
    QAction* MenuItem03 = nullptr; // 3 "Dump Wad to &Text File", F4
    QAction* N1 = nullptr;         // separator
    QAction* MenuItem09 = nullptr; // 9 "&Rebuild Wad", F10
    QAction* N2 = nullptr;         // separator
    QAction* MenuItem10 = nullptr; // 10 "&Preview", F5
    PreviewDock* PreviewPane = nullptr; // the dock that holds Preview, created by the first PreviewCommand
    PreviewWindow* Preview = nullptr;   // the preview inside PreviewPane
    WadFileDialog* OpenDialog = nullptr;
    WadFileDialog* SaveDialog = nullptr;
    WadFileDialog* ExportDialog = nullptr; // File > Export Outline as Text
    WadFileDialog* GltfDialog = nullptr;   // File > Export to glTF
    QAction* ExportGltfItem = nullptr;     // context menu and File > Export to glTF...
    QList<QPixmap> ImageList;
    QToolButton* QuickLoadSB = nullptr;
    QSplitter* Splitter = nullptr; // the outline above, the problems panel below
    QAction* CopySubtreeItem = nullptr; // context menu, after a separator

    // The menu bar. Every command is in it with its key; the designed items
    // of PopupMenu are the same actions in both menus.
    QMenu* FileMenu = nullptr;
    QMenu* RecentMenu = nullptr; // File > Open Recent
    QMenu* EditMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* ToolsMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* QuickLoadItem = nullptr;   // View > Quick Wad Load, the same switch as QuickLoadSB
    QAction* FullOutlineItem = nullptr; // View > Full Outline, Ctrl+Shift+L
    QAction* ExportOutlineItem = nullptr; // File > Export Outline as Text...
    QAction* ExtractObjectItem = nullptr; // Tools and the context menu: Extract Object...
    QAction* MergeObjectsItem = nullptr;  // Tools > Merge Objects from WAD...
    WadFileDialog* ObjectDialog = nullptr; // the extract's and the merge's files

    // Adds a command to `menu` (in File above Quit). Its key, if any, works
    // wherever the window has the focus and is shown in the menu; the command
    // does nothing while the window is busy.
    QAction* AddCommand(QMenu* menu, const QString& text, const QKeySequence& key, std::function<void()> act);
    // Puts `dock` (named by its objectName) into the window's dock area, at
    // its remembered place when it has one.
    void AddDock(QDockWidget* dock, Qt::DockWidgetArea area);
    // What the window remembers between runs (window/WindowSettings.h):
    // restored by the program before the window is shown, kept when it
    // closes. A window that never restored them (tests, the screenshot tool)
    // keeps nothing.
    void RestoreSettings();
    void SaveSettings() const;
    const RecentFiles& Recent() const { return Recent_; }

    // Every key of the window and what it does, as Help > Keys lists them.
    QString KeysText() const;

    // The parts of the window: the outline under the strip, and the
    // inspector's tools below it (the find bar, the problems panel).
    OutlineView& Outline() const { return *Outline_; }
    ::Inspector& Inspector() const { return *Inspector_; }
    // The WAD shown as the session works with it: opened, checked, measured
    // against the budget and outlined through it. Its record is `Wad`.
    WadSession& Session() const { return *Session_; }

    // Fields.
    std::int32_t FocusNodeIndex = 0;
    std::int32_t FixCount = 0;
    std::int32_t PumpCounter = 0;
    bool WadEditable = false;
    TWad Wad;

    // Start-up, close and opening (the window's own handlers).
    void FormCreate(const QStringList& arguments);
    void FormClose();
    void FolderChange(const QString& folder);
    void LoadDialog();
    // Opens `path`, first asking what to do with unsaved changes (Unsaved).
    void OpenWad(const QString& path);
    // Opens the first local file of a drop; false when the drop named none.
    bool WMDropFiles(const QMimeData& drop);
    // 2 for a leaf or an expanded node, 1 for a collapsed node with children.
    int TreeViewGetImageIndex(const QModelIndex& node) const;

    // Status bar and busy state.
    void ShowStatus(std::uint8_t code);
    void ShowStatus(StatusCode code) { ShowStatus(CodeOf(code)); }
    void BeginBusy(std::uint8_t kind);
    void BeginBusy(BusyKind kind) { BeginBusy(CodeOf(kind)); }
    void EndBusy();
    bool Busy() const { return Busy_; }

    // The file the window shows (empty for none), named in the title.
    const QString& ShownFile() const { return ShownFile_; }
    // True when Save is available and the record differs from the file: the
    // outline's repairs or a rebuild are not saved yet. The title's mark.
    bool Unsaved() const;

    // Context menu and its commands. `reported` is the node the menu was
    // opened over (or the current one); it becomes the selected node.
    void PopupMenuPopup(const QModelIndex& reported);
    void MenuItemClick(QAction* sender);
    void SaveWadAs();
    void DumpCommand();
    // Writes the outline shown, of any WAD, to a text file chosen in ExportDialog.
    void ExportOutlineCommand();
    // Writes `object` (by default the object of the selected line) as glTF,
    // to a file chosen in GltfDialog.
    void ExportGltfCommand(std::optional<ObjectRef> object = std::nullopt);
    void RebuildCommand();
    // Opens the preview (once created it is kept) at the current tree line.
    void PreviewCommand();
    // For a finding on texture entry or page `index` (record "Texture" or
    // "TexturePage"): opens the preview's texture view on it. False for any
    // other record.
    bool ShowTextureOf(const std::string& record, std::int64_t index);
    // What a shortcut key does: PopupMenuPopup, then the item if it is enabled.
    void ShortcutCommand(QAction* item);
    // The window-wide shortcut keys F3, Ctrl+S, F4 and F10, in that order.
    const QList<QAction*>& ShortcutActions() const { return ShortcutActions_; }

    // Extract Object: the movable or static mesh of the selected line (or the
    // WAD's only object) into a WAD of its own, saved through a save dialog
    // and then opened; or `object`, as the preview's Object menu names it.
    void ExtractObjectCommand(std::optional<ObjectRef> object = std::nullopt);
    // Merge Objects from WAD: picks a source WAD and the objects to take from
    // it (saying which of the shown WAD's they replace), writes the merged WAD
    // through a save dialog (asking before it writes over the shown file) and
    // opens it.
    void MergeObjectsCommand();

    // View > Full Outline: the full outline of the WAD shown, whatever its
    // objects; its repairs go into the record. The quick-load switch stays as
    // it is and decides the next open's outline.
    void FullOutlineCommand();

    // The outline build, run by the core builder over this window's record:
    // in the form QuickLoadSB says, or in the form asked for.
    void BuildOutline();
    void BuildOutline(bool quickLoad);
    bool OutlineWithinBudgetOrWanted(bool quickLoad);
    // The form of the outline shown: false for a full outline.
    bool QuickLoadShown() const { return QuickLoadShown_; }
    // The size of the file the shown record was read from.
    std::uint64_t LoadedFileBytes() const;
    void PumpMessages();
    void CountQuickFix();

    // The label colours of the file label and its frame.
    static QColor GreyTextColour();
    static QColor WindowTextColour();

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateComponents();
    void CreatePopupMenu();
    void CreateMenuBar();
    void EnableCommands(); // Save, Dump and Rebuild by WadEditable
    void ShowKeys();
    void CreateObjectCommands();
    // Saves `wad` to a file chosen in ObjectDialog (proposing `name` beside
    // the shown file) and opens it; false when nothing was written.
    bool SaveAndOpen(const TWad& wad, const QString& name, const QString& done);
    void OpenContextMenuFromKeyboard();
    void RememberRecent(const QString& path);
    void FillRecentMenu();
    static void ShowKeyOnly(QAction* action, const QKeySequence& key); // shown in the menu, answered elsewhere
    void ConnectPreview();
    void MakeRoomForPreview();
    QAction* AddMenuItem(const QString& caption, int command, const QKeySequence& key);
    void LayOutComponents();
    void FitProblemsPanel(); // its splitter share, after it opened or closed
    void CreateInspectorTools();
    void CreateGltfExport();
    // Right after a load, before the outline repairs it: the check's findings
    // and the repairs the outline will make.
    void InspectRecord();
    void SetFileLabel(const QString& text, const QColor& colour);
    void OpenConfirmedWad(const QString& path); // OpenWad once the changes are saved or given up
    void SetShownFile(const QString& path);      // the record now equals this file
    void RecordChanged();                        // the record no longer equals the file
    void ShowTitle();
    // With unsaved changes, asks Save / Discard / Cancel `before` ("closing");
    // true when the window may go on.
    bool KeepOrDropChanges(const QString& before);
    // The save command; true when the record was written.
    bool SaveRecord();
    // True when `path` may be written: it does not exist, this window wrote
    // it, or the user agrees to replace it.
    bool MayReplace(const QString& path);
    void WriteOutline(const QString& path);
    void ReportDone(const QString& text); // a command's outcome in the message panel
    // Why `command` cannot run now (`why`, or what keeps Save, Dump and
    // Rebuild away), in the message panel with a beep.
    void ReportUnavailable(const QString& command, const QString& why = {});
    QString WhyNotEditable() const;
    OutlineCounters Counters() const;
    void KeepCounters(const OutlineCounters& counters);

    // Runs `work`; when it throws, runs `undo` and then shows the error's
    // text in the error box. True when `work` finished.
    template <class Work, class Undo>
    bool Attempt(Work&& work, Undo&& undo) {
        return AttemptOr([this](const QString& text) { ReportError(text); }, std::forward<Work>(work),
                         std::forward<Undo>(undo));
    }
    template <class Work>
    bool Attempt(Work&& work) {
        return Attempt(std::forward<Work>(work), [] {});
    }
    void ReportError(const QString& text);

    PlatformServices& Platform_;
    OutlineView* Outline_ = nullptr;
    ::Inspector* Inspector_ = nullptr;
    std::unique_ptr<WadSession> Session_; // over Wad and the outline view's store
    QWidget* Client_ = nullptr;
    QList<QAction*> ShortcutActions_;
    QHash<QMenu*, QAction*> MenuEnds_; // each menu's commands go above it
    bool Busy_ = false;
    bool QuickLoadShown_ = false;
    QString ShownFile_;
    bool RecordDiffers_ = false;
    WrittenFiles Written_;
    RecentFiles Recent_;
    bool KeepSettings_ = false;
};
