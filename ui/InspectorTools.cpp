// The window's tools for looking into an outline beyond the designed
// components: the find bar and Copy Subtree.
#include "Pellomar_Main.h"

#include "FindBar.h"
#include "OutlineModel.h"
#include "Pellomar_Attempt.h"
#include "outline/OutlineText.h"
#include "wad/ByteSink.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTreeView>

// Uses the model, the tree view and the popup menu, so all three must exist before this runs.
void TPellomarMain::CreateInspectorTools() {
    SearchBar = new FindBar(Client_, Store_, *Model_, *TreeView);
    BelowTree_.append(SearchBar);
    connect(SearchBar, &FindBar::Shown, this, [this] { PlaceComponents(); });
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, this, [this] {
        if (!Busy_)
            SearchBar->Open();
    });
    // The action is in no menu; adding it to the window is what makes its shortcut work.
    addAction(find);

    PopupMenu->addSeparator();
    CopySubtreeItem = PopupMenu->addAction(QStringLiteral("Copy Subtree"));
    connect(CopySubtreeItem, &QAction::triggered, this, [this] { CopySubtree(); });
}

void TPellomarMain::CopySubtree() {
    const QModelIndex current = TreeView->currentIndex();
    if (!current.isValid())
        return;
    // The text is built whole in memory before the clipboard is touched, so an error on the way
    // leaves the clipboard as it was.
    Attempt([&] {
        MemorySink text;
        SaveSubtreeText(Store_, OutlineModel::NodeOf(current), text);
        const auto& bytes = text.Bytes();
        // Latin-1 turns each byte into the character of the same number, 0xE9 into U+00E9, so no
        // byte is rejected or merged with its neighbour.
        QApplication::clipboard()->setText(
            QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    });
}
