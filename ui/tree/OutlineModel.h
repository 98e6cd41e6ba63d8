#pragma once
// An item model over an OutlineStore with no object per node: an index's
// internal id is the node's pre-order index in the store, so index() and
// parent() are constant-time lookups in the store's arrays.
//
// It is read-only until an edit is asked for: then the one line asked for
// is editable, its editor starting from the text the model is handed, and
// the text typed goes to the commit function (which changes the record and
// tells the model which lines changed).
//
// The store is only navigable once sealed, and the builder appends to it
// while the message loop runs, so the model shows nothing between Detach()
// and Attach(): a view painting in the middle of a build sees an empty tree.
#include "outline/OutlineStore.h"

#include <QAbstractItemModel>
#include <QString>

#include <functional>
#include <span>
#include <string_view>

class OutlineModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit OutlineModel(const OutlineStore& store, QObject* parent = nullptr);

    // Empties the view; call before the store is cleared or refilled.
    void Detach();
    // Shows the store as it is now; it must be sealed.
    void Attach();
    bool Attached() const { return Attached_; }

    // The index of a store node (invalid while detached or out of range).
    QModelIndex IndexOf(OutlineStore::NodeIndex node) const;
    static OutlineStore::NodeIndex NodeOf(const QModelIndex& index);

    // The role of a line's slot name (a QString, empty for most lines): the
    // name of the movable or static mesh the line stands for, drawn beside
    // the text, never part of it (Qt::DisplayRole stays the outline's text).
    static constexpr int SlotNameRole = Qt::UserRole + 1;
    using SlotNameRule = std::function<std::string_view(OutlineStore::NodeIndex)>;
    void SetSlotNameRule(SlotNameRule rule) { SlotName_ = std::move(rule); }
    // The role of what a line's value became when the outline repaired it
    // after the line was written ("repaired to 0"; a QString, empty for the
    // lines that show their value as the record holds it), drawn beside the
    // text as a slot name is.
    static constexpr int RepairedValueRole = Qt::UserRole + 2;
    using RepairedValueRule = std::function<QString(OutlineStore::NodeIndex)>;
    void SetRepairedValueRule(RepairedValueRule rule) { RepairedValue_ = std::move(rule); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The line `node` may be edited, its editor starting from `text`, until
    // EndEdit; what is typed goes to `commit`.
    using Commit = std::function<void(OutlineStore::NodeIndex, const QString&)>;
    void BeginEdit(OutlineStore::NodeIndex node, const QString& text, Commit commit);
    void EndEdit();
    // The line being edited; kNoNode for none.
    OutlineStore::NodeIndex EditingNode() const { return Editing_; }
    // The lines whose texts the store now holds anew.
    void LinesChanged(std::span<const OutlineStore::NodeIndex> nodes);

private:
    const OutlineStore& Store_;
    bool Attached_ = false;
    OutlineStore::NodeIndex Editing_ = OutlineStore::kNoNode;
    QString EditText_;
    Commit Commit_;
    SlotNameRule SlotName_;
    RepairedValueRule RepairedValue_;
};
