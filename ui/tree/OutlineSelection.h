#pragma once
// Going to a line of the outline from elsewhere (the find bar, the problems
// panel): its ancestors opened, the line made current and scrolled into view.
#include "outline/OutlineStore.h"

class OutlineModel;
class QTreeView;

void RevealAndSelect(QTreeView& tree, const OutlineModel& model, OutlineStore::NodeIndex node);
