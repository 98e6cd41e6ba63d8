/*
 * Shows the lines of a store in a one-column tree, and handles selection, unfolding, in-place
 * editing and copying there. The model has to be detached before the store is filled or cleared,
 * and attached again afterwards; an edit, or a search for the selected object, gives up while it
 * is detached. Keys, focus changes, double-clicks and resizes arrive through one event filter on
 * the tree and its viewport. An edit runs from EditLine through the model's callback into Typed_,
 * and from there to the window's Apply hook once the editor has closed. Row paths carry positions
 * over to a new outline, where node indexes may differ.
 */
#include "tree/OutlineView.h"

#include "tree/OutlineModel.h"
#include "tree/OutlinePictureDelegate.h"
#include "base/Attempt.h"
#include "scene/PreviewTarget.h"
#include "outline/OutlinePlaces.h"
#include "outline/OutlineText.h"
#include "outline/SubtreeLevels.h"
#include "wad/MovableAnimations.h"
#include "wad/ByteSink.h"
#include "wad/SlotNames.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

// Lets waiting events be handled in the middle of a build, so other methods of the view can be
// called while the model is detached.
void OutlineView::BuildPlatform::ProcessMessages() { QCoreApplication::processEvents(); }

// Feedback_ is declared before Platform_, which keeps a reference to it, so the hooks are in place
// before the platform can be used.
OutlineView::OutlineView(QWidget* parent, const QList<QPixmap>& pictures, Feedback feedback)
    : QObject(parent), Feedback_(std::move(feedback)) {
    Tree_ = new QTreeView(parent);
    Model_ = new OutlineModel(Store_, this);
    Tree_->setModel(Model_);
    Pictures_ = new OutlinePictureDelegate(*Tree_, pictures, [this](const QModelIndex& node) { return ImageIndex(node); });
    Tree_->setItemDelegate(Pictures_);
    Tree_->setHeaderHidden(true);
    // The one column is sized to the widest line (FitColumnToLines), so the
    // tree scrolls sideways to lines deeper or longer than the view is wide.
    Tree_->header()->setStretchLastSection(false);
    // With a fixed section only resizeSection changes the width, so the width FitColumnToLines
    // sets stays until it runs again.
    Tree_->header()->setSectionResizeMode(QHeaderView::Fixed);
    Tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The view then takes one row's height for all rows instead of measuring each, which matters
    // with outlines of very many lines.
    Tree_->setUniformRowHeights(true);
    Tree_->setIndentation(19);
    Tree_->setRootIsDecorated(true);
    // The view must not open an editor by itself: the model has to be told by BeginEdit first,
    // which EditLine does.
    Tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    Tree_->setTextElideMode(Qt::ElideNone);
    Tree_->setIconSize(QSize(16, 16));
    // The whole window's context menu serves the tree as well.
    Tree_->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Keys and focus changes come to the tree itself, double-clicks and the visible area's resizes
    // to its viewport, so both are watched.
    Tree_->installEventFilter(this);
    Tree_->viewport()->installEventFilter(this);
    // Tab in an editor closes it with the hint EditNextItem; Enter and Esc give other hints, so
    // they do not move on to a next line.
    connect(Pictures_, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                EditorClosed(hint == QAbstractItemDelegate::EditNextItem);
            });
    ShowSelection(false);
}

// Returns false and changes nothing for an invalid index, a detached model, an unset StartText
// hook or a line for which that hook gives no text.
bool OutlineView::EditLine(const QModelIndex& index) {
    if (!index.isValid() || !Model_->Attached() || !Editing_.StartText)
        return false;
    const OutlineStore::NodeIndex node = OutlineModel::NodeOf(index);
    const std::optional<QString> text = Editing_.StartText(node);
    if (!text)
        return false;
    // Has to come before edit(), since the model must know the node and its starting text when the
    // editor opens. The callback only stores what was typed; EditorClosed applies it.
    Model_->BeginEdit(node, *text, [this](OutlineStore::NodeIndex n, const QString& typed) { Typed_.emplace(n, typed); });
    Tree_->setCurrentIndex(index);
    Tree_->scrollTo(index);
    Tree_->edit(index);
    return true;
}

bool OutlineView::IsEditing() const { return Model_->EditingNode() != OutlineStore::kNoNode; }

void OutlineView::EditorClosed(bool next) {
    // Taking the value out leaves Typed_ empty for the next edit. After Esc there was nothing in
    // it, so nothing is applied and the path stays empty.
    const std::optional<std::pair<OutlineStore::NodeIndex, QString>> typed = std::exchange(Typed_, std::nullopt);
    const QModelIndex edited = typed ? Model_->IndexOf(typed->first) : QModelIndex();
    // Taken now because Apply may bring a new outline, in which the old index no longer serves;
    // the path can still be looked up there.
    const RowPath path = edited.isValid() ? PathOf(edited) : RowPath{};
    Model_->EndEdit();
    // The editor is still on its way out: the record and the lines change after it.
    QTimer::singleShot(0, this, [this, typed, path, next] {
        // Apply goes first, so that the search for the next line already runs over the changed
        // outline.
        if (typed && Editing_.Apply)
            Editing_.Apply(typed->first, typed->second);
        if (next && !path.empty())
            EditNextLineAfter(path);
    });
}

void OutlineView::EditNextLineAfter(const RowPath& edited) {
    QModelIndex at = IndexOfPath(edited);
    // The next value line among the lines shown, within a screenful or two.
    for (int step = 0; at.isValid() && step < 1000; ++step) {
        // Steps over shown rows only, so lines inside a closed node are passed by. The search ends
        // at the last row or after 1000 steps, and then no editor opens.
        at = Tree_->indexBelow(at);
        if (at.isValid() && Editing_.StartText && Editing_.StartText(OutlineModel::NodeOf(at))) {
            EditLine(at);
            return;
        }
    }
}

void OutlineView::LinesChanged(std::span<const OutlineStore::NodeIndex> nodes) { Model_->LinesChanged(nodes); }

// Rows are gathered from the line upwards and then reversed: the third line below the second top
// line gives {1, 2}. An invalid index gives an empty path.
OutlineView::RowPath OutlineView::PathOf(const QModelIndex& index) const {
    RowPath path;
    for (QModelIndex at = index; at.isValid(); at = at.parent()) path.push_back(static_cast<std::uint32_t>(at.row()));
    std::reverse(path.begin(), path.end());
    return path;
}

QModelIndex OutlineView::IndexOfPath(const RowPath& path) const {
    QModelIndex at;
    for (const std::uint32_t row : path) {
        const QModelIndex below = Model_->index(static_cast<int>(row), 0, at);
        // A row that is gone ends the walk at the last line found: {1, 2} leads to {1} when that
        // line now has only two lines below it. An invalid index comes back if not even the first
        // row exists.
        if (!below.isValid())
            break;
        at = below;
    }
    return at;
}

OutlineView::ViewState OutlineView::KeepViewState() const {
    ViewState state;
    state.Current = PathOf(Tree_->currentIndex());
    state.Scroll = Tree_->verticalScrollBar()->value();
    state.SideScroll = Tree_->horizontalScrollBar()->value();
    // Only the open lines are walked into: as many as the tree shows open.
    std::vector<QModelIndex> open;
    for (int row = 0; row < Model_->rowCount(); ++row) open.push_back(Model_->index(row, 0));
    while (!open.empty()) {
        const QModelIndex at = open.back();
        open.pop_back();
        // Nothing below a closed line is looked at, so lines left open inside it are not kept.
        if (!Tree_->isExpanded(at))
            continue;
        // A line is recorded before the lines below it are taken up, so RestoreViewState opens
        // ancestors ahead of their descendants.
        state.Open.push_back(PathOf(at));
        for (int row = 0, rows = Model_->rowCount(at); row < rows; ++row) {
            const QModelIndex child = Model_->index(row, 0, at);
            if (Model_->hasChildren(child))
                open.push_back(child);
        }
    }
    return state;
}

void OutlineView::RestoreViewState(const ViewState& state) {
    for (const RowPath& path : state.Open) {
        const QModelIndex at = IndexOfPath(path);
        // IndexOfPath may stop at an ancestor; comparing the paths keeps that ancestor from being
        // opened in place of a line that is gone. The current line below has no such test, and
        // falls back to the nearest ancestor.
        if (at.isValid() && PathOf(at) == path)
            Tree_->expand(at);
    }
    const QModelIndex current = IndexOfPath(state.Current);
    if (current.isValid())
        Tree_->setCurrentIndex(current);
    // Scrolling comes last, because opening lines changes the scroll range and setting the current
    // line can itself scroll the view.
    Tree_->verticalScrollBar()->setValue(state.Scroll);
    Tree_->horizontalScrollBar()->setValue(state.SideScroll);
}

bool OutlineView::Shown() const { return Model_->Attached(); }

QModelIndex OutlineView::Current() const { return Tree_->currentIndex(); }

bool OutlineView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Tree_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        ShowSelection(event->type() == QEvent::FocusIn);
    // The column is never narrower than the viewport, so its width has to be worked out again when
    // the viewport changes.
    if (watched == Tree_->viewport() && event->type() == QEvent::Resize)
        FitColumnToLines();
    if (watched == Tree_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 &&
        !IsEditing()) {
        // F2 is consumed whether or not an editor opens; if none does, the window is handed the
        // line's text to say why.
        if (!EditLine(Tree_->currentIndex()) && Editing_.NotEditable && Tree_->currentIndex().isValid())
            Editing_.NotEditable(Tree_->currentIndex().data().toString());
        return true;
    }
    if (watched == Tree_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex at = Tree_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The double-click is consumed only when an editor opened; otherwise the view handles it
        // as usual.
        if (at.isValid() && !Model_->hasChildren(at) && EditLine(at))
            return true;
    }
    if (watched == Tree_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Asterisk) {
        // The view's own expand-all would open every line below, however many.
        if (Tree_->currentIndex().isValid())
            ExpandBelow(Tree_->currentIndex());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// The row chosen in the find bar, the problems list or the preview stays
// visible while one of them has the focus.
void OutlineView::ShowSelection(bool focused) {
    // The colours are read from the application's palette, not the tree's: the tree's highlight is
    // overwritten below, and averaging it again would make it paler with each loss of focus.
    const QPalette system = QApplication::palette();
    const QColor highlight = system.color(QPalette::Active, QPalette::Highlight);
    const QColor base = system.color(QPalette::Active, QPalette::Base);
    // Halfway between highlight and background in each channel: 0.2 and 1.0 give 0.6.
    const QColor pale = QColor::fromRgbF((highlight.redF() + base.redF()) / 2, (highlight.greenF() + base.greenF()) / 2,
                                         (highlight.blueF() + base.blueF()) / 2);
    QPalette palette = Tree_->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, focused ? highlight : pale);
        palette.setColor(group, QPalette::HighlightedText,
                         system.color(group, focused ? QPalette::HighlightedText : QPalette::Text));
    }
    Tree_->setPalette(palette);
}

// The view must not read the store while the builder appends to it.
void OutlineView::Detach() {
    Model_->Detach();
    AsideWidth_ = 0; // the lines it was for go
}

void OutlineView::Clear() {
    // The model must let go of the store before its lines are removed.
    Detach();
    Store_.Clear();
}

void OutlineView::Show() {
    Model_->Attach();
    FitColumnToLines();
}

// Bounded: a whole keyframe section opened at once would put millions of
// rows into the view and keep the window from answering for seconds.
void OutlineView::ExpandBelow(const QModelIndex& node, bool tell) {
    if (!node.isValid())
        return;
    // Levels counts the node's own opening as one, so 3 levels become a depth of 2 in the call
    // below; -1 sets no limit.
    const SubtreeLevels levels = LevelsToOpen(Store_, OutlineModel::NodeOf(node), kExpandLineLimit);
    // The view counts depth from the node: 0 opens the node alone.
    Tree_->expandRecursively(node, levels.All ? -1 : levels.Levels - 1);
    if (tell && !levels.All)
        Report(QStringLiteral("Expanded %1 level%2 only: all would show over %3 lines")
                   .arg(levels.Levels)
                   .arg(levels.Levels == 1 ? "" : "s")
                   .arg(kExpandLineLimit));
}

void OutlineView::ShowFocusNode(std::int32_t focusNodeIndex) {
    const QModelIndex focus = Model_->IndexOf(Store_.NodeAt(focusNodeIndex));
    if (focusNodeIndex != 0)
        ExpandBelow(focus, false); // everything below, unless that is too much to show
    else
        Tree_->expand(focus);
    Tree_->setCurrentIndex(focus);
    // Scrolling to a line also opens any closed ancestors, so the line shows wherever it lies.
    Tree_->scrollTo(focus);
}

namespace {
// A fixed-pitch font: every character is as wide as any other. The slack
// covers the picture, its gap and the row's margins.
std::size_t ColumnSlack(const QFontMetrics& metrics) {
    // With characters 8 pixels wide this gives 16 + 24 = 40.
    return 16 + 3 * static_cast<std::size_t>(metrics.horizontalAdvance(QLatin1Char('M')));
}
} // namespace

void OutlineView::FitColumnToAsides(std::span<const OutlineStore::NodeIndex> lines) {
    const QFontMetrics metrics(Tree_->font());
    const auto character = static_cast<std::size_t>(metrics.horizontalAdvance(QLatin1Char('M')));
    // Starts from nothing, so the width can shrink again when the new lines need less; an empty
    // span leaves no room for asides.
    AsideWidth_ = 0;
    for (const OutlineStore::NodeIndex line : lines) {
        const QModelIndex index = Model_->IndexOf(line);
        if (!index.isValid())
            continue;
        std::size_t depth = 0;
        for (OutlineStore::NodeIndex at = Store_.Parent(line); at != OutlineStore::kNoNode; at = Store_.Parent(at))
            ++depth;
        // The text length is capped so that it fits the int AsideEnd takes.
        const auto characters = static_cast<std::size_t>(OutlinePictureDelegate::AsideEnd(
            static_cast<int>(std::min<std::size_t>(Store_.Text(line).size(), 1'000'000)),
            OutlinePictureDelegate::Aside(index)));
        // A top line has depth 0 and still takes one indentation. At depth 2, with an indentation
        // of 19 and 30 characters of 8 pixels, this is 57 + 240 + 40 = 337.
        AsideWidth_ = std::max(AsideWidth_, static_cast<std::size_t>(Tree_->indentation()) * (depth + 1) +
                                                character * characters + ColumnSlack(metrics));
    }
    FitColumnToLines();
}

void OutlineView::FitColumnToLines() {
    const QFontMetrics metrics(Tree_->font());
    const std::size_t slack = ColumnSlack(metrics);
    const std::size_t wanted = static_cast<std::size_t>(Tree_->indentation()) * (Extent_.Depth + 1) +
                               static_cast<std::size_t>(metrics.horizontalAdvance(QLatin1Char('M'))) *
                                   Extent_.TextLength + slack;
    // An object's line, two levels down ("StaticMesh " and an index of up to
    // ten digits), with its slot name beside it.
    const std::size_t named = static_cast<std::size_t>(Tree_->indentation()) * 3 +
                              static_cast<std::size_t>(metrics.horizontalAdvance(QLatin1Char('M'))) *
                                  (std::max<std::size_t>(21 + OutlinePictureDelegate::kSlotNameGap,
                                                         OutlinePictureDelegate::kSlotNameColumn) +
                                   kLongestSlotName) +
                              slack;
    // The widest of three needs wins: the longest line, an object's line with the longest slot
    // name (21 + 2 = 23 characters before it, more than the column's 15), and the asides. The cap
    // keeps the cast to int in range.
    const int width = static_cast<int>(std::min<std::size_t>(std::max({wanted, named, AsideWidth_}), 1'000'000));
    Tree_->header()->resizeSection(0, std::max(width, Tree_->viewport()->width()));
}

int OutlineView::ImageIndex(const QModelIndex& node) const {
    return Model_->hasChildren(node) && !Tree_->isExpanded(node) ? 1 : 2;
}

int OutlineView::PictureOf(const QModelIndex& node) const { return Pictures_->PictureIndex(node); }

void OutlineView::CopySubtree() {
    const QModelIndex current = Tree_->currentIndex();
    if (!current.isValid())
        return;
    AttemptOr(Feedback_.ShowError, [&] {
        MemorySink text;
        SaveSubtreeText(Store_, OutlineModel::NodeOf(current), text);
        const auto& bytes = text.Bytes();
        // Each byte becomes one character, and the length is passed along, so a zero byte does not
        // end the text early.
        QApplication::clipboard()->setText(
            QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    });
}

void OutlineView::CopyLine() {
    const QModelIndex current = Tree_->currentIndex();
    if (current.isValid())
        QApplication::clipboard()->setText(current.data().toString());
}

std::optional<ObjectRef> OutlineView::SelectedObject(const TWad& wad) const {
    const QModelIndex current = Tree_->currentIndex();
    if (!current.isValid() || !Model_->Attached()) return std::nullopt;
    const OutlineStore::NodeIndex node = OutlineModel::NodeOf(current);
    const PreviewTarget target = PreviewTargetOf(Store_, node);
    if (target.What == PreviewTarget::Kind::Movable) return ObjectRef{ObjectKind::Movable, target.Index};
    if (target.What == PreviewTarget::Kind::Static) return ObjectRef{ObjectKind::Static, target.Index};
    if (target.What == PreviewTarget::Kind::Animation || target.What == PreviewTarget::Kind::Keyframe) {
        // Animations and keyframes are traced to the movable that owns them. Without an owner the
        // answer is none, and the field test further down is not tried.
        const std::int64_t owner = AnimationOwner(wad, target.Index);
        if (owner >= 0) return ObjectRef{ObjectKind::Movable, owner};
        return std::nullopt;
    }
    // A field line of a movable or a static mesh.
    const LineValue value = ValueOfLine(Store_, wad, node);
    // A negative index names no object, so such a line falls through to none.
    if (value.Record == "StaticMesh" && value.Index >= 0) return ObjectRef{ObjectKind::Static, value.Index};
    if (value.Record == "Movable" && value.Index >= 0) return ObjectRef{ObjectKind::Movable, value.Index};
    return std::nullopt;
}
