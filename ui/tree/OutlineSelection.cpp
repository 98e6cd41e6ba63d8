/*
 * Moves the tree to a store node, doing nothing when the model gives no valid index for it.
 */
#include "tree/OutlineSelection.h"

#include "tree/OutlineModel.h"

#include <QList>
#include <QTreeView>

void RevealAndSelect(QTreeView& tree, const OutlineModel& model, OutlineStore::NodeIndex node) {
    const QModelIndex target = model.IndexOf(node);
    if (!target.isValid())
        return;
    // Prepending puts the topmost ancestor first, so each is expanded inside an open parent.
    QList<QModelIndex> ancestors;
    for (QModelIndex up = target.parent(); up.isValid(); up = up.parent())
        ancestors.prepend(up);
    for (const QModelIndex& ancestor : ancestors)
        tree.expand(ancestor);
    tree.setCurrentIndex(target);
    tree.scrollTo(target);
}
