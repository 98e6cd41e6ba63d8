#pragma once
// Going to a line of the outline from elsewhere (the find bar, the problems
// panel): its ancestors opened, the line made current and scrolled into view,
// sideways too, so that its text shows however deep it nests.
#include "outline/OutlineStore.h"

class OutlineModel;
class QModelIndex;
class QTreeView;

void RevealAndSelect(QTreeView& tree, const OutlineModel& model, OutlineStore::NodeIndex node);
// Scrolls the tree sideways so that the text of `index` (a shown line) is in view.
void ScrollTextIntoView(QTreeView& tree, const QModelIndex& index);
