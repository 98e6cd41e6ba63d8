// The inspector's place in the window: its tools under the tree, and the
// commands that reach them and the outline's own (Copy Subtree, Copy Line,
// Expand Below) from the menus.
#include "window/Pellomar_Main.h"

#include "inspector/FindBar.h"
#include "inspector/Inspector.h"
#include "tree/OutlineView.h"
#include "window/Attempt.h"
#include "inspector/ProblemsPanel.h"
#include "inspector/SelectionDetails.h"
#include "outline/OutlinePlaces.h"
#include "outline/OutlineText.h"
#include "session/WadSession.h"
#include "wad/ByteSink.h"
#include "wad/PellomarError.h"

#include <QAction>
#include <cstdint>
#include <optional>
#include <utility>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>

// Puts the inspector into the window: CreateInspectorTools adds the outline's own commands,
// creates the inspector over the outline and the WAD, and then adds the commands that open the
// find bar, step through the problems and toggle their panel. The outline must exist by then, as
// the inspector takes a reference to it, and the menus too. InspectRecord later starts the
// inspection with the session's check.
void TPellomarMain::CreateInspectorTools() {
    PopupMenu->addSeparator();
    CopySubtreeItem = PopupMenu->addAction(QStringLiteral("Copy &Subtree"));
    connect(CopySubtreeItem, &QAction::triggered, this, [this] { Outline_->CopySubtree(); });
    // The same action sits in both menus, so enabling or disabling it counts for both. It goes
    // above the menu's end item; if there is none, the null value makes Qt append it.
    EditMenu->insertAction(MenuEnds_.value(EditMenu), CopySubtreeItem);
    // The tree's own keys, shown in the menus; the tree answers them itself.
    ShowKeyOnly(AddCommand(EditMenu, QStringLiteral("&Copy Line"), {}, [this] { Outline_->CopyLine(); }), QKeySequence::Copy);
    ShowKeyOnly(AddCommand(ViewMenu, QStringLiteral("&Expand Below"), {},
                           [this] { Outline_->ExpandBelow(TreeView->currentIndex()); }),
                QKeySequence(Qt::Key_Asterisk));
    EditMenu->insertSeparator(MenuEnds_.value(EditMenu));

    Inspector_ = new ::Inspector(Client_, *Outline_, Wad, [this](const std::string& record, std::int64_t index) {
        return ShowTextureOf(record, index);
    });
    ProblemsPanel* problems = Inspector_->Problems();
    AddCommand(EditMenu, QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F),
               [this] { Inspector_->Find()->Open(); });
    // The panel emits this when it opens, closes or gets new findings, since its height is
    // different then.
    connect(problems, &ProblemsPanel::Resized, this, [this] { FitProblemsPanel(); });
    AddCommand(EditMenu, QStringLiteral("Next &Problem"), QKeySequence(Qt::Key_F8),
               [this] { Inspector_->StepProblem(true); });
    AddCommand(EditMenu, QStringLiteral("Pre&vious Problem"), QKeySequence(Qt::SHIFT | Qt::Key_F8),
               [this] { Inspector_->StepProblem(false); });
    AddCommand(ViewMenu, QStringLiteral("&Problems"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
               [problems] { problems->SetOpen(!problems->IsOpen()); });
}

void TPellomarMain::InspectRecord() {
    // The check is handed over as a function rather than run here, so that what it throws is
    // caught inside the inspector and becomes a finding.
    Inspector_->InspectRecord([this] { return Session_->Check(); });
}

