// The context menu and its shortcut keys: the designed items, each live in
// the menu and as a window-wide key that first does what opening the menu
// does, and the report of a command that is not available.
#include "commands/WindowCommands.h"

#include "commands/CommandHost.h"
#include "platform/PlatformServices.h"
#include "tree/OutlineModel.h"
#include "tree/OutlineView.h"
#include "session/WadSession.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QTreeView>

namespace {
enum Command : int { kLoad = 1, kSave = 2, kDump = 3, kRebuild = 9, kPreview = 10 };
}

QAction* WindowCommands::AddMenuItem(const QString& caption, int command, const QKeySequence& key) {
    auto* item = PopupMenu->addAction(caption);
    item->setData(command);
    // Shown in the menu, and live only while the menu itself has the keys;
    // with the menu closed the window's own shortcut actions answer.
    item->setShortcut(key);
    item->setShortcutContext(Qt::WidgetShortcut);
    connect(item, &QAction::triggered, this, [this, item] { MenuItemClick(item); });

    auto* shortcut = new QAction(&Host_.Window());
    shortcut->setShortcut(key);
    shortcut->setShortcutContext(Qt::WindowShortcut);
    connect(shortcut, &QAction::triggered, this, [this, item] { ShortcutCommand(item); });
    Host_.Window().addAction(shortcut);
    ShortcutActions_.append(shortcut);
    return item;
}

void WindowCommands::CreatePopupMenu() {
    PopupMenu = new QMenu(&Host_.Window());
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

void WindowCommands::ContextMenu(QContextMenuEvent& event) {
    event.accept();
    if (Host_.IsBusy())
        return;
    // Over a tree row the menu acts on that row; otherwise on the current one.
    QTreeView& tree = *Host_.OutlineShown().Tree();
    QModelIndex reported = tree.currentIndex();
    const QPoint inTree = tree.viewport()->mapFromGlobal(event.globalPos());
    if (event.reason() == QContextMenuEvent::Mouse && tree.viewport()->rect().contains(inTree)) {
        const QModelIndex under = tree.indexAt(inTree);
        if (under.isValid())
            reported = under;
    }
    // From the keyboard (the Menu key, Shift+F10) the menu opens at the selected line.
    QPoint at = event.globalPos();
    const QRect row = tree.visualRect(reported);
    if (event.reason() != QContextMenuEvent::Mouse && reported.isValid() && tree.viewport()->rect().intersects(row))
        at = tree.viewport()->mapToGlobal(row.bottomLeft());
    if (Attempt([&] { PopupMenuPopup(reported); }))
        PopupMenu->popup(at);
}

void WindowCommands::OpenContextMenuFromKeyboard() {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, Host_.Window().mapFromGlobal(QCursor::pos()), QCursor::pos());
    ContextMenu(event);
}

void WindowCommands::PopupMenuPopup(const QModelIndex& reported) {
    Host_.Status(StatusCode::Empty);
    OutlineView& outline = Host_.OutlineShown();
    if (Host_.RecordSession().Wad().Loaded && reported.isValid()) {
        // Found again by its pre-order index, which the index carries.
        const QModelIndex node = outline.Model().IndexOf(outline.Store().NodeAt(OutlineModel::NodeOf(reported)));
        outline.Tree()->setCurrentIndex(node);
    }
    EnableCommands();
}

void WindowCommands::ShortcutCommand(QAction* item) {
    if (Host_.IsBusy())
        return;
    if (!Attempt([&] { PopupMenuPopup(Host_.OutlineShown().Current()); }))
        return;
    if (item->isEnabled())
        MenuItemClick(item);
    else
        ReportUnavailable(item->text().remove(QLatin1Char('&')));
}

void WindowCommands::MenuItemClick(QAction* sender) {
    switch (sender->data().toInt()) {
    case kLoad:
        Host_.AskAndOpen();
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
        Host_.OpenPreview();
        break;
    default:
        break;
    }
}

QString WindowCommands::WhyNotEditable() const {
    const TWad& wad = Host_.RecordSession().Wad();
    if (!wad.Loaded)
        return QStringLiteral("no WAD is open");
    if (!Host_.RecordSession().Editable())
        return QStringLiteral("the WAD holds %1 movable%2 and %3 static mesh%4; only a WAD with exactly one movable "
                              "and no static mesh can be saved, dumped or rebuilt")
            .arg(wad.MovableCount)
            .arg(wad.MovableCount == 1 ? "" : "s")
            .arg(wad.StaticMeshCount)
            .arg(wad.StaticMeshCount == 1 ? "" : "es");
    return QStringLiteral("the outline of the WAD did not finish");
}

void WindowCommands::ReportUnavailable(const QString& command, const QString& why) {
    ReportDone(command + QStringLiteral(" is not available: ") + (why.isEmpty() ? WhyNotEditable() : why));
    Host_.Platform().Beep();
}
