/*
 * Drives an incremental search over the outline from a line edit and moves the tree's selection to
 * matches. Each edit goes through Restart, which hands the needle to Search_ and runs the first
 * slice at once; the Slices_ timer then repeats ScanSlice until the scan is done. Step cuts this
 * short by finishing the scan in one go. Every move ends in GoTo, and ShowCount derives its label
 * from Search_ and the tree's current line.
 */
#include "inspector/FindBar.h"

#include "tree/OutlineModel.h"
#include "tree/OutlineSelection.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>

// The tree must already have its model when the bar is made: the connection below is to the
// selection model it has now, and a later setModel would give it another.
FindBar::FindBar(QWidget* parent, const OutlineStore& store, OutlineModel& model, QTreeView& tree, const TWad* names)
    : QWidget(parent), Store_(store), Model_(model), Tree_(tree), Search_(store, names) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(QStringLiteral("Find:"), this));
    Edit = new QLineEdit(this);
    Edit->setClearButtonEnabled(true);
    Edit->installEventFilter(this);
    layout->addWidget(Edit, 1);
    Count = new QLabel(this);
    // Room for seven digits on both sides keeps the edit from changing width as the count grows.
    Count->setMinimumWidth(Count->fontMetrics().horizontalAdvance(QStringLiteral("0000000 of 0000000")));
    layout->addWidget(Count);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("x"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close (Esc)"));
    close->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(close);
    hide();

    // With an interval of 0 the timer fires once per turn of the event loop, so keys and repaints
    // are handled between slices.
    Slices_.setInterval(0);
    connect(&Slices_, &QTimer::timeout, this, [this] { ScanSlice(); });
    connect(Edit, &QLineEdit::textEdited, this, [this] { Restart(true); });
    connect(close, &QToolButton::clicked, this, [this] { Close(); });
    connect(Tree_.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowCount(); });
    // The outline is about to be refilled: nothing found in it stays valid.
    connect(&Model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        Slices_.stop();
        Search_.Reset();
        ShowCount();
    });
    // A hidden bar starts no search here; Open does that when it is shown again.
    connect(&Model_, &QAbstractItemModel::modelReset, this, [this] {
        if (isVisible() && Model_.Attached())
            Restart(false);
    });
}

OutlineStore::NodeIndex FindBar::Current() const {
    const QModelIndex current = Tree_.currentIndex();
    return current.isValid() ? OutlineModel::NodeOf(current) : OutlineStore::kNoNode;
}

void FindBar::Open() {
    const bool wasHidden = isHidden();
    show();
    if (wasHidden)
        emit Shown(true);
    Edit->setFocus(Qt::ShortcutFocusReason);
    Edit->selectAll();
    // Close may have stopped the scan half way, or the outline may have changed while the bar was
    // hidden, so the kept text is searched afresh, without moving the selection.
    if (wasHidden && !Edit->text().isEmpty())
        Restart(false);
}

void FindBar::Close() {
    Slices_.stop();
    hide();
    emit Shown(false);
    Tree_.setFocus(Qt::OtherFocusReason);
}

void FindBar::Restart(bool jump) {
    Slices_.stop();
    if (!Model_.Attached()) {
        Search_.Reset();
        ShowCount();
        return;
    }
    Search_.Start(Edit->text().toLatin1().toStdString());
    const OutlineStore::NodeIndex current = Current();
    JumpPending_ = jump;
    // Both jump fields must be set before ScanSlice, which may already jump in the first slice.
    // With no line selected the anchor is the first line.
    Anchor_ = current == OutlineStore::kNoNode ? 0 : current;
    ScanSlice();
}

void FindBar::ScanSlice() {
    const bool done = Search_.Scan(OutlineSearch::kSliceLines);
    if (JumpPending_) {
        const auto& found = Search_.Matches();
        // With the anchor at 40 and matches 5 and 12 the jump stays pending; once a slice adds 57,
        // it goes there. If the scan ends without one, it goes to 5.
        if (!found.empty() && found.back() >= Anchor_) {
            JumpPending_ = false;
            GoTo(Search_.Next(Anchor_, true, true));
        } else if (done && !found.empty()) {
            JumpPending_ = false;
            GoTo(found.front()); // wraps round
        }
    }
    if (done)
        Slices_.stop();
    else if (!Slices_.isActive())
        Slices_.start();
    ShowCount();
}

void FindBar::FindText(const QString& text) {
    // setText does not emit textEdited, so the search has to be started by hand.
    Edit->setText(text);
    Restart(true);
}

void FindBar::Step(bool forward) {
    if (Search_.Needle().empty())
        return;
    // A jump still pending from typing would otherwise move the selection again after this step.
    JumpPending_ = false;
    Slices_.stop();
    Search_.Finish(); // at most one pass over the store
    const OutlineStore::NodeIndex current = Current();
    const OutlineStore::NodeIndex next = current == OutlineStore::kNoNode ? Search_.Next(0, forward, forward)
                                                                         : Search_.Next(current, forward);
    if (next != OutlineStore::kNoNode)
        GoTo(next);
    ShowCount();
}

void FindBar::GoTo(OutlineStore::NodeIndex node) { RevealAndSelect(Tree_, Model_, node); }

void FindBar::ShowCount() {
    if (Search_.Needle().empty()) {
        Count->clear();
        return;
    }
    // The plus marks a total that may still grow, as in "3 of 120+" during a scan.
    const QString total = QString::number(Search_.Matches().size()) + (Search_.Done() ? QString() : QStringLiteral("+"));
    const OutlineStore::NodeIndex current = Current();
    const std::size_t rank = current == OutlineStore::kNoNode ? 0 : Search_.Rank(current);
    Count->setText(QStringLiteral("%1 of %2").arg(rank).arg(total));
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Step(!(key->modifiers() & Qt::ShiftModifier));
            // Returning true keeps the key from the line edit and whatever would handle it after
            // that.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
