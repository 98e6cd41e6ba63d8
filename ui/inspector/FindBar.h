#pragma once
// The find bar under the tree (Ctrl+F): searches every line of the outline,
// collapsed or not, as the user types, ignoring letter case; Enter and
// Shift+Enter go to the next and previous match from the selected line,
// wrapping round; Esc closes it and gives the keyboard back to the tree.
// The search runs over the store in slices between events, so typing never
// waits for a large outline, and starts again whenever the outline changes.
#include "outline/OutlineSearch.h"

#include <QTimer>
#include <QWidget>

class OutlineModel;
class QLabel;
class QLineEdit;
class QTreeView;

class FindBar final : public QWidget {
    Q_OBJECT
public:
    // `names`: the record the store outlines, so that an object's line is
    // found by its slot name too (none: by its text alone).
    FindBar(QWidget* parent, const OutlineStore& store, OutlineModel& model, QTreeView& tree,
            const TWad* names = nullptr);

    // Shows the bar with its text selected and the keyboard in it.
    void Open();
    // Hides the bar; the tree gets the keyboard.
    void Close();
    // Searches for `text` as if it had been typed.
    void FindText(const QString& text);
    // Goes to the next (or previous) match from the selected line.
    void Step(bool forward);

    QLineEdit* Edit = nullptr;
    QLabel* Count = nullptr; // "n of m"
    const OutlineSearch& Search() const { return Search_; }

signals:
    void Shown(bool shown); // the window makes room for the bar or takes it back

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Restart(bool jump);
    void ScanSlice();
    void GoTo(OutlineStore::NodeIndex node);
    void ShowCount();
    OutlineStore::NodeIndex Current() const;

    const OutlineStore& Store_;
    OutlineModel& Model_;
    QTreeView& Tree_;
    OutlineSearch Search_;
    QTimer Slices_;
    // While typing, the first match at or after this line is gone to as soon
    // as the scan reaches it.
    bool JumpPending_ = false;
    OutlineStore::NodeIndex Anchor_ = 0;
};
