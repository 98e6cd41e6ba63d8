// The commands on the outline and the inspector's tools: Copy Subtree (in
// the context menu too), Copy Line and Expand Below (keys the tree answers
// itself), Find, the problem steps and the problems panel.
#include "commands/WindowCommands.h"

#include "commands/CommandHost.h"
#include "inspector/FindBar.h"
#include "inspector/Inspector.h"
#include "inspector/ProblemsPanel.h"
#include "tree/OutlineView.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>

void WindowCommands::CreateOutlineCommands() {
    OutlineView& outline = Host_.OutlineShown();
    ::Inspector& inspector = Host_.InspectorShown();
    PopupMenu->addSeparator();
    CopySubtreeItem = PopupMenu->addAction(QStringLiteral("Copy &Subtree"));
    connect(CopySubtreeItem, &QAction::triggered, this, [&outline] { outline.CopySubtree(); });
    EditMenu->insertAction(MenuEnds_.value(EditMenu), CopySubtreeItem);
    // The tree's own keys, shown in the menus; the tree answers them itself.
    ShowKeyOnly(AddCommand(EditMenu, QStringLiteral("&Copy Line"), {}, [&outline] { outline.CopyLine(); }),
                QKeySequence::Copy);
    ShowKeyOnly(AddCommand(ViewMenu, QStringLiteral("&Expand Below"), {},
                           [&outline] { outline.ExpandBelow(outline.Current()); }),
                QKeySequence(Qt::Key_Asterisk));
    EditMenu->insertSeparator(MenuEnds_.value(EditMenu));

    AddCommand(EditMenu, QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F),
               [&inspector] { inspector.Find()->Open(); });
    AddCommand(EditMenu, QStringLiteral("Next &Problem"), QKeySequence(Qt::Key_F8),
               [&inspector] { inspector.StepProblem(true); });
    AddCommand(EditMenu, QStringLiteral("Pre&vious Problem"), QKeySequence(Qt::SHIFT | Qt::Key_F8),
               [&inspector] { inspector.StepProblem(false); });
    ProblemsPanel* problems = inspector.Problems();
    AddCommand(ViewMenu, QStringLiteral("&Problems"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
               [problems] { problems->SetOpen(!problems->IsOpen()); });
}
