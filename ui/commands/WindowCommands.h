#pragma once
// The window's commands: the menu bar and the context menu, their keys, and
// what the commands do that is not opening or outlining (save, dump, export,
// rebuild, extract and merge, the recent files). Every command is in the
// menu bar with its key; the designed items of the context menu are the
// same actions in both menus. It reaches the window through CommandHost.
#include "commands/DesignedPopupMenu.h"
#include "base/Attempt.h"
#include "base/WindowSettings.h"
#include "base/WrittenFiles.h"
#include "session/ObjectNaming.h"
#include "wad/PellomarError.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class CommandHost;
class QAction;
class QContextMenuEvent;
class QMenu;
class QModelIndex;
class WadFileDialog;
struct TWad;

// The context menu and its designed items are DesignedPopupMenu's fields.
class WindowCommands final : public QObject, public DesignedPopupMenu {
    Q_OBJECT
public:
    explicit WindowCommands(CommandHost& host);

    QAction* CopySubtreeItem = nullptr; // context menu, after a separator
    QAction* ExportGltfItem = nullptr;  // context menu and File > Export to glTF...

    QMenu* FileMenu = nullptr;
    QMenu* RecentMenu = nullptr; // File > Open Recent
    QMenu* EditMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* ToolsMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* QuickLoadItem = nullptr;     // View > Quick Wad Load, the same switch as QuickLoadSB
    QAction* FullOutlineItem = nullptr;   // View > Full Outline, Ctrl+Shift+L
    QAction* ExportOutlineItem = nullptr; // File > Export Outline as Text...
    QAction* ExtractObjectItem = nullptr; // Tools and the context menu: Extract Object...
    QAction* MergeObjectsItem = nullptr;  // Tools > Merge Objects from WAD...
    QAction* ImportAnimationItem = nullptr; // Tools > Import Animation from glTF...
    WadFileDialog* ExportDialog = nullptr; // File > Export Outline as Text
    WadFileDialog* GltfDialog = nullptr;   // File > Export to glTF
    WadFileDialog* ObjectDialog = nullptr; // the extract's and the merge's files
    WadFileDialog* ClipDialog = nullptr;   // the glTF file an animation is imported from

    // Adds a command to `menu` (in File above Quit). Its key, if any, works
    // wherever the window has the focus and is shown in the menu; the command
    // does nothing while the window is busy.
    QAction* AddCommand(QMenu* menu, const QString& text, const QKeySequence& key, std::function<void()> act);
    // Every key of the window and what it does, as Help > Keys lists them.
    QString KeysText() const;

    // The window's context menu event: over a tree row the menu acts on that
    // row, else on the current one; from the keyboard it opens at that line.
    void ContextMenu(QContextMenuEvent& event);
    // `reported` becomes the selected node; the items are enabled by WadEditable.
    void PopupMenuPopup(const QModelIndex& reported);
    void MenuItemClick(QAction* sender);
    // What a shortcut key does: PopupMenuPopup, then the item if it is enabled.
    void ShortcutCommand(QAction* item);
    // The window-wide shortcut keys F3, Ctrl+S, F4 and F10, in that order.
    const QList<QAction*>& ShortcutActions() const { return ShortcutActions_; }

    void SaveWadAs();
    // The save command; true when the record was written.
    bool SaveRecord();
    void DumpCommand();
    // Writes the outline shown, of any WAD, to a text file chosen in ExportDialog.
    void ExportOutlineCommand();
    // Writes `object` (by default the object of the selected line) as glTF,
    // to a file chosen in GltfDialog; a movable in the meshes of movable
    // `meshesFrom` when given (the preview's *Meshes from*), as
    // pellomar-cli export --meshes-from writes it.
    void ExportGltfCommand(std::optional<ObjectRef> object = std::nullopt,
                           std::optional<std::int64_t> meshesFrom = std::nullopt);
    void RebuildCommand();
    // Extract Object: the movable or static mesh of the selected line (or the
    // WAD's only object) into a WAD of its own, saved through a save dialog
    // and then opened; or `object`, as the preview's Object menu names it.
    void ExtractObjectCommand(std::optional<ObjectRef> object = std::nullopt);
    // Merge Objects from WAD: picks a source WAD and the objects to take from
    // it (saying which of the shown WAD's they replace), writes the merged WAD
    // through a save dialog (asking before it writes over the shown file) and
    // opens it.
    void MergeObjectsCommand();
    // Import Animation from glTF: a clip of a glTF file into `object` (by
    // default the movable of the selected line, or the WAD's only one),
    // replacing one of its animations or as a new one. An editable WAD takes
    // it in place, marked modified; another is written through a save dialog
    // and opened. The preview then plays the animation.
    void ImportAnimationCommand(std::optional<ObjectRef> object = std::nullopt);
    // Why `command` cannot run now (`why`, or what keeps Save, Dump and
    // Rebuild away), in the message panel with a beep.
    void ReportUnavailable(const QString& command, const QString& why = {});

    // File > Open Recent: a file opened or saved goes first.
    void RememberRecent(const QString& path);
    RecentFiles& Recent() { return Recent_; }
    const RecentFiles& Recent() const { return Recent_; }
    void FillRecentMenu();

private:
    QAction* AddMenuItem(const QString& caption, int command, const QKeySequence& key);
    void CreatePopupMenu();
    void CreateMenuBar();
    void CreateOutlineCommands();
    void CreateGltfExport();
    void CreateObjectCommands();
    void CreateAnimationImport();
    void EnableCommands(); // Save, Dump and Rebuild by WadEditable
    void ShowKeys();
    void OpenContextMenuFromKeyboard();
    static void ShowKeyOnly(QAction* action, const QKeySequence& key); // shown in the menu, answered elsewhere
    QString WhyNotEditable() const;
    // True when `path` may be written: it does not exist, this window wrote
    // it and nobody changed it since, or the user agrees to replace it. A
    // target the writer would refuse (write-protected) is refused at once,
    // in the error box, as `step` of that file.
    bool MayReplace(const QString& path, FileStep step);
    // The same for the file shown: written over without a question unless
    // another program changed it since the window read or saved it.
    bool MayReplaceShown(const QString& path);
    // False, with the error box, when the writer would refuse `path`.
    bool Replaceable(const QString& path, FileStep step);
    void WriteOutline(const QString& path);
    // The file an extract or a merge goes to, chosen in ObjectDialog
    // (proposing `name` beside the shown file); none when the user gave up.
    // The shown file is offered for replacing only when `mayBeShown`.
    std::optional<QString> ChooseObjectFile(const QString& name, bool mayBeShown);
    // Opens the file an extract or a merge wrote and says so (`done`).
    void OpenWritten(const QString& path, const QString& done);
    void ReportDone(const QString& text);
    // Runs `work`; when it throws, runs `undo` and then shows the error's
    // text in the error box. True when `work` finished.
    template <class Work, class Undo>
    bool Attempt(Work&& work, Undo&& undo) {
        return AttemptOr([this](const QString& text) { ShowError(text); }, std::forward<Work>(work),
                         std::forward<Undo>(undo));
    }
    template <class Work>
    bool Attempt(Work&& work) {
        return Attempt(std::forward<Work>(work), [] {});
    }
    void ShowError(const QString& text);

    CommandHost& Host_;
    QList<QAction*> ShortcutActions_;
    QHash<QMenu*, QAction*> MenuEnds_; // each menu's commands go above it
    WrittenFiles Written_;
    RecentFiles Recent_;
};
