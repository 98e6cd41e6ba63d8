// The menu bar: every command of the window, with its key, beside the
// context menu. The designed context-menu items appear here as they are (one
// action in both menus); the other commands are actions of the window whose
// keys work wherever the window has the focus.
#include "commands/WindowCommands.h"

#include "commands/CommandHost.h"
#include "platform/PlatformServices.h"
#include "preview/PreviewKeys.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

// The keys that belong to one widget rather than to a menu command; listed
// with the menus' keys in Help > Keys.
constexpr const char* kWidgetKeys[][2] = {
    {"*", "In the tree: opens every level below the line that fits in 100,000 lines"},
    {"F2, double-click", "In the tree: edits the value of a field line (Enter applies, Esc cancels, Tab goes to the next)"},
    {"Ctrl+C", "In the tree: copies the selected line"},
    {"Enter, Shift+Enter", "In the find bar: the next and previous match"},
    {"Esc", "In the find bar: closes it"},
    {"Enter", "In the problems list: goes to the problem's line"},
    {"Shift+F10, Menu", "Opens the context menu at the selected line"},
};

} // namespace

void WindowCommands::CreateMenuBar() {
    QMainWindow& window = Host_.Window();
    QMenuBar* bar = window.menuBar();
    FileMenu = bar->addMenu(QStringLiteral("&File"));
    EditMenu = bar->addMenu(QStringLiteral("&Edit"));
    ViewMenu = bar->addMenu(QStringLiteral("&View"));
    ToolsMenu = bar->addMenu(QStringLiteral("&Tools"));
    HelpMenu = bar->addMenu(QStringLiteral("&Help"));
    // Commands added later go above each menu's end marker (File keeps Quit last).
    for (QMenu* menu : {FileMenu, EditMenu, ViewMenu, ToolsMenu, HelpMenu}) {
        MenuEnds_.insert(menu, menu->addSeparator());
        MenuEnds_.value(menu)->setVisible(false);
        // The designed items are enabled as the context menu enables them.
        connect(menu, &QMenu::aboutToShow, this, [this] { EnableCommands(); });
    }

    FileMenu->insertAction(MenuEnds_.value(FileMenu), MenuItem01);
    RecentMenu = new QMenu(QStringLiteral("Open &Recent"), FileMenu);
    FileMenu->insertMenu(MenuEnds_.value(FileMenu), RecentMenu);
    FillRecentMenu();
    FileMenu->insertSeparator(MenuEnds_.value(FileMenu));
    FileMenu->insertAction(MenuEnds_.value(FileMenu), MenuItem02);
    FileMenu->insertAction(MenuEnds_.value(FileMenu), MenuItem03);
    ExportOutlineItem = AddCommand(FileMenu, QStringLiteral("&Export Outline as Text..."), {},
                                   [this] { ExportOutlineCommand(); });
    MenuEnds_.value(FileMenu)->setVisible(true); // the separator above Quit
    QAction* quit = FileMenu->addAction(QStringLiteral("&Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::WindowShortcut);
    window.addAction(quit);
    connect(quit, &QAction::triggered, this, [&window] { window.close(); });

    ToolsMenu->insertAction(MenuEnds_.value(ToolsMenu), MenuItem09);

    // Shift+F10 opens the context menu as the Menu key does.
    auto* contextKey = new QAction(&window);
    contextKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    contextKey->setShortcutContext(Qt::WindowShortcut);
    window.addAction(contextKey);
    connect(contextKey, &QAction::triggered, this, [this] { OpenContextMenuFromKeyboard(); });

    ViewMenu->insertAction(MenuEnds_.value(ViewMenu), MenuItem10);
    FullOutlineItem = AddCommand(ViewMenu, QStringLiteral("&Full Outline"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
                                 [this] { Host_.BuildFullOutline(); });
    QuickLoadItem = AddCommand(ViewMenu, QStringLiteral("&Quick Wad Load"), {}, [] {});
    QuickLoadItem->setCheckable(true);
    // One switch, two faces: the button and this item always agree.
    QToolButton* quickLoad = &Host_.QuickLoadButton();
    connect(QuickLoadItem, &QAction::toggled, quickLoad, &QToolButton::setChecked);
    connect(quickLoad, &QToolButton::toggled, QuickLoadItem, &QAction::setChecked);

    AddCommand(HelpMenu, QStringLiteral("&Keys"), QKeySequence(Qt::Key_F1), [this] { ShowKeys(); });
    AddCommand(HelpMenu, QStringLiteral("&About Pellomar"), {}, [this] {
        Host_.Platform().ShowInformation(&Host_.Window(), QStringLiteral("About Pellomar"),
                                  QStringLiteral("Pellomar v1.0\n\nLooks inside, checks, repairs, rebuilds and dumps the "
                                                 "object archives (WAD files) of the Tomb Raider Level Editor."));
    });
}

QAction* WindowCommands::AddCommand(QMenu* menu, const QString& text, const QKeySequence& key,
                                    std::function<void()> act) {
    auto* action = new QAction(text, &Host_.Window());
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // In the menu and in the window, so that its key works with the menu closed.
    Host_.Window().addAction(action);
    menu->insertAction(MenuEnds_.value(menu), action);
    connect(action, &QAction::triggered, this, [this, act = std::move(act)] {
        if (!Host_.IsBusy())
            act();
    });
    return action;
}

void WindowCommands::ShowKeyOnly(QAction* action, const QKeySequence& key) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
}

void WindowCommands::EnableCommands() {
    for (QAction* item : {MenuItem02, MenuItem03, MenuItem09})
        item->setEnabled(Host_.RecordEditable());
    // Any WAD's edits are saved, through the save dialog.
    if (Host_.EditsUnsaved())
        MenuItem02->setEnabled(true);
}

QString WindowCommands::KeysText() const {
    QStringList lines;
    for (QMenu* menu : {FileMenu, EditMenu, ViewMenu, ToolsMenu, HelpMenu}) {
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator() || action->menu() || action->shortcut().isEmpty())
                continue;
            lines << QStringLiteral("%1\t%2").arg(action->shortcut().toString(QKeySequence::NativeText),
                                                 action->text().remove(QLatin1Char('&')));
        }
    }
    for (const auto& [key, what] : kWidgetKeys)
        lines << QStringLiteral("%1\t%2").arg(QLatin1String(key), QLatin1String(what));
    lines << PreviewKeyLines(); // the preview's own, whether it is open or not
    return lines.join(QLatin1Char('\n'));
}

void WindowCommands::ShowKeys() {
    // A table, so that the descriptions line up whatever the font (tab stops
    // in a box's proportional font do not).
    QString table = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    for (const QString& line : KeysText().split(QLatin1Char('\n'))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString key = tab < 0 ? line : line.left(tab);
        const QString what = tab < 0 ? QString() : line.mid(tab + 1);
        table += QStringLiteral("<tr><td style=\"padding-right:16px\"><nobr>%1</nobr></td><td>%2</td></tr>")
                     .arg(key.toHtmlEscaped(), what.toHtmlEscaped());
    }
    table += QStringLiteral("</table>");
    Host_.Platform().ShowInformation(&Host_.Window(), QStringLiteral("Keys"), table);
}
