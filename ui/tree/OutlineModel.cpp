/*
 * Answers a Qt view's questions about the outline straight from the store. index() and IndexOf()
 * pack a node number into the index they make, and parent(), rowCount(), data() and flags() take
 * it out again through NodeOf(). Attached_ gates these lookups, so Detach() has to come before the
 * store changes and Attach() after it is sealed. One edit at a time runs through shared state:
 * BeginEdit() names the line, flags() and data() offer it to an editor, and setData() hands the
 * typed text on.
 */
#include "tree/OutlineModel.h"

#include <algorithm>
#include <limits>

OutlineModel::OutlineModel(const OutlineStore& store, QObject* parent)
    : QAbstractItemModel(parent), Store_(store) {}

void OutlineModel::Detach() {
    // Done before the early return, so a pending edit is dropped even when the model is already
    // detached.
    EndEdit();
    if (!Attached_)
        return;
    beginResetModel();
    // Changed inside the reset, so when views ask again at its end they find no rows.
    Attached_ = false;
    endResetModel();
}

void OutlineModel::Attach() {
    beginResetModel();
    // A store that is not sealed leaves the model empty instead of exposing links that cannot be
    // followed yet.
    Attached_ = Store_.Sealed();
    endResetModel();
}

OutlineStore::NodeIndex OutlineModel::NodeOf(const QModelIndex& index) {
    return static_cast<OutlineStore::NodeIndex>(index.internalId());
}

QModelIndex OutlineModel::IndexOf(OutlineStore::NodeIndex node) const {
    if (!Attached_ || node >= Store_.Count())
        return {};
    const OutlineStore::NodeIndex parent = Store_.Parent(node);
    // The root has no parent to be counted under, so its row is given as 0 without asking the
    // store.
    const std::uint32_t row = parent == OutlineStore::kNoNode ? 0 : Store_.Row(node);
    return createIndex(static_cast<int>(row), 0, static_cast<quintptr>(node));
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (!Attached_ || row < 0 || column != 0)
        return {};
    if (!parent.isValid()) {
        // The store has at most one top-level node, the root, at index 0.
        return row == 0 && !Store_.Empty() ? createIndex(0, 0, quintptr{0}) : QModelIndex();
    }
    const OutlineStore::NodeIndex node = NodeOf(parent);
    // The cast cannot turn a negative row into a huge one, as those were turned away above.
    if (static_cast<std::uint32_t>(row) >= Store_.ChildCount(node))
        return {};
    return createIndex(row, 0, static_cast<quintptr>(Store_.Child(node, static_cast<std::uint32_t>(row))));
}

QModelIndex OutlineModel::parent(const QModelIndex& child) const {
    if (!Attached_ || !child.isValid())
        return {};
    const OutlineStore::NodeIndex parent = Store_.Parent(NodeOf(child));
    return parent == OutlineStore::kNoNode ? QModelIndex() : IndexOf(parent);
}

int OutlineModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children.
    if (!Attached_ || parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return Store_.Empty() ? 0 : 1;
    // A row count is an int in Qt's models; no node of a WAD comes near it.
    const std::uint32_t count = Store_.ChildCount(NodeOf(parent));
    return static_cast<int>(std::min<std::uint32_t>(count, std::numeric_limits<int>::max()));
}

int OutlineModel::columnCount(const QModelIndex& parent) const {
    return parent.column() > 0 ? 0 : 1;
}

bool OutlineModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant OutlineModel::data(const QModelIndex& index, int role) const {
    if (!Attached_ || !index.isValid())
        return {};
    // Only the line being edited has an edit text. It is the one given to BeginEdit(), which may
    // be just a part of the displayed line.
    if (role == Qt::EditRole)
        return NodeOf(index) == Editing_ ? QVariant(EditText_) : QVariant();
    if (role == SlotNameRole) {
        const std::string_view name = SlotName_ ? SlotName_(NodeOf(index)) : std::string_view();
        return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    if (role == RepairedValueRole)
        return RepairedValue_ ? RepairedValue_(NodeOf(index)) : QString();
    if (role != Qt::DisplayRole)
        return {};
    const std::string_view text = Store_.Text(NodeOf(index));
    // Latin-1 maps each byte to one character, so any byte in the store's text converts without
    // failing.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::ItemFlags OutlineModel::flags(const QModelIndex& index) const {
    // Selectable for the context menu; editable only the line an edit was asked for.
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Attached_ && NodeOf(index) == Editing_ ? flags | Qt::ItemIsEditable : flags;
}

bool OutlineModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!Attached_ || !index.isValid() || role != Qt::EditRole || NodeOf(index) != Editing_ || !Commit_)
        return false;
    // The commit changes the model's lines itself (LinesChanged, or a new outline).
    Commit_(Editing_, value.toString());
    return true;
}

// Only records what may be edited: no signal goes out and no editor opens here. A second call
// replaces the first edit without committing it.
void OutlineModel::BeginEdit(OutlineStore::NodeIndex node, const QString& text, Commit commit) {
    Editing_ = node;
    EditText_ = text;
    Commit_ = std::move(commit);
}

void OutlineModel::EndEdit() {
    Editing_ = OutlineStore::kNoNode;
    EditText_.clear();
    Commit_ = nullptr;
}

void OutlineModel::LinesChanged(std::span<const OutlineStore::NodeIndex> nodes) {
    for (const OutlineStore::NodeIndex node : nodes) {
        const QModelIndex changed = IndexOf(node);
        // Nodes without an index, as all are while detached, are skipped.
        if (changed.isValid())
            emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
}
