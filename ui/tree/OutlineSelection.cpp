#include "tree/OutlineSelection.h"

#include "tree/OutlineModel.h"

#include <algorithm>

#include <QList>
#include <QScrollBar>
#include <QTreeView>

void RevealAndSelect(QTreeView& tree, const OutlineModel& model, OutlineStore::NodeIndex node) {
    const QModelIndex target = model.IndexOf(node);
    if (!target.isValid())
        return;
    QList<QModelIndex> ancestors;
    for (QModelIndex up = target.parent(); up.isValid(); up = up.parent())
        ancestors.prepend(up);
    for (const QModelIndex& ancestor : ancestors)
        tree.expand(ancestor);
    tree.setCurrentIndex(target);
    tree.scrollTo(target);
    ScrollTextIntoView(tree, target);
}

void ScrollTextIntoView(QTreeView& tree, const QModelIndex& index) {
    // The column is as wide as the deepest line; a line nested deep starts
    // far to the right, out of view. Its text is brought in sideways, with
    // two levels of indentation before it so that its place still shows; a
    // line whose text shows already (or half the view of it) stays put.
    const QRect rect = tree.visualRect(index);
    if (!rect.isValid())
        return;
    const int width = tree.viewport()->width();
    const int wanted = std::min(rect.width(), width / 2);
    if (rect.left() >= 0 && rect.left() + wanted <= width)
        return;
    QScrollBar* bar = tree.horizontalScrollBar();
    bar->setValue(bar->value() + rect.left() - 2 * tree.indentation());
}
