// Opening the lines below a node, bounded: a whole keyframe section opened at
// once would put millions of rows into the view and keep the window from
// answering for seconds.
#include "window/Pellomar_Main.h"

#include "tree/OutlineModel.h"
#include "outline/SubtreeLevels.h"

#include <QTreeView>

void TPellomarMain::ExpandBelow(const QModelIndex& node, bool tell) {
    if (!node.isValid())
        return;
    const SubtreeLevels levels = LevelsToOpen(Store_, OutlineModel::NodeOf(node), kExpandLineLimit);
    // The view counts depth from the node: 0 opens the node alone.
    TreeView->expandRecursively(node, levels.All ? -1 : levels.Levels - 1);
    if (tell && !levels.All)
        ReportDone(QStringLiteral("Expanded %1 level%2 only: all would show over %3 lines")
                       .arg(levels.Levels)
                       .arg(levels.Levels == 1 ? "" : "s")
                       .arg(kExpandLineLimit));
}
