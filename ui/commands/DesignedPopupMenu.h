#pragma once
// The context menu as designed: the menu and its items by their designed
// names. The commands make and own them (WindowCommands); the window reaches
// them through accessors of the same names (TPellomarMain::MenuItem01()),
// never a copy, so a command that replaces one is seen at once.
class QAction;
class QMenu;

struct DesignedPopupMenu {
    QMenu* PopupMenu = nullptr;
    QAction* MenuItem01 = nullptr; // 1 "&Load Wad File", F3
    QAction* MenuItem02 = nullptr; // 2 "Save &Wad File", Ctrl+S
    QAction* MenuItem03 = nullptr; // 3 "Dump Wad to &Text File", F4
    QAction* N1 = nullptr;         // separator
    QAction* MenuItem09 = nullptr; // 9 "&Rebuild Wad", F10
    QAction* N2 = nullptr;         // separator
    QAction* MenuItem10 = nullptr; // 10 "&Preview", F5
};
