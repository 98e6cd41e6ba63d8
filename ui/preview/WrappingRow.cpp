#include "preview/WrappingRow.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

// An item's measures lent to a box layout, which lays it out in its place:
// the box's geometry for it is kept, for the item itself to take.
class StandIn final : public QLayoutItem {
public:
    explicit StandIn(QLayoutItem* item) : Item_(item) {}
    QSize sizeHint() const override { return Item_->sizeHint(); }
    QSize minimumSize() const override { return Item_->minimumSize(); }
    QSize maximumSize() const override { return Item_->maximumSize(); }
    Qt::Orientations expandingDirections() const override { return Item_->expandingDirections(); }
    bool isEmpty() const override { return Item_->isEmpty(); }
    bool hasHeightForWidth() const override { return Item_->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return Item_->heightForWidth(width); }
    QSizePolicy::ControlTypes controlTypes() const override { return Item_->controlTypes(); }
    QRect geometry() const override { return Placed_; }
    void setGeometry(const QRect& rect) override { Placed_ = rect; }
    QLayoutItem* Item() const { return Item_; }

private:
    QLayoutItem* Item_;
    QRect Placed_;
};

// A stretch counts though it shows nothing; hidden widgets take no room.
bool Shown(QLayoutItem* item) { return item->spacerItem() || !item->isEmpty(); }

} // namespace

WrappingRow::WrappingRow(QWidget* parent) : QLayout(parent) {}

WrappingRow::~WrappingRow() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrappingRow::AddWidget(QWidget* widget, int stretch, Next next) {
    addChildWidget(widget);
    Entries_.push_back({new QWidgetItem(widget), stretch, next});
    invalidate();
}

void WrappingRow::AddStretch(int stretch) {
    Entries_.push_back({new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), stretch, Next::MayWrap});
    invalidate();
}

void WrappingRow::addItem(QLayoutItem* item) {
    Entries_.push_back({item, 0, Next::MayWrap});
    invalidate();
}

QLayoutItem* WrappingRow::itemAt(int index) const {
    return index >= 0 && index < count() ? Entries_[std::size_t(index)].Item : nullptr;
}

QLayoutItem* WrappingRow::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = Entries_[std::size_t(index)].Item;
    Entries_.erase(Entries_.begin() + index);
    if (QLayout* layout = item->layout(); layout && layout->parent() == this) layout->setParent(nullptr);
    invalidate();
    return item;
}

int WrappingRow::count() const { return int(Entries_.size()); }

Qt::Orientations WrappingRow::expandingDirections() const { return Qt::Horizontal; }

bool WrappingRow::hasHeightForWidth() const { return true; }

int WrappingRow::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

int WrappingRow::LineSpacing() const {
    if (const int own = spacing(); own >= 0) return own;
    const QWidget* widget = parentWidget();
    return widget ? widget->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, widget) : 6;
}

void WrappingRow::FillLine(QBoxLayout& box, std::size_t first, std::size_t last) const {
    // A box inside this row takes its spacing from it, as a box in the row's
    // place would from the layout around it.
    box.setParent(const_cast<WrappingRow*>(this));
    box.setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = first; i < last; ++i) {
        if (!Shown(Entries_[i].Item)) continue;
        box.addItem(new StandIn(Entries_[i].Item));
        box.setStretch(box.count() - 1, Entries_[i].Stretch);
    }
}

QSize WrappingRow::LineHint(std::size_t first, std::size_t last) const {
    QHBoxLayout box;
    FillLine(box, first, last);
    return box.sizeHint();
}

QSize WrappingRow::minimumSize() const {
    // As narrow as the widest item or joined items, and as tall as the lines are at that width.
    int least = 0;
    for (std::size_t first = 0; first < Entries_.size();) {
        std::size_t last = first;
        while (last + 1 < Entries_.size() && Entries_[last].Then == Next::SameLine) ++last;
        QHBoxLayout box;
        FillLine(box, first, last + 1);
        least = std::max(least, box.minimumSize().width());
        first = last + 1;
    }
    const QMargins m = contentsMargins();
    const int width = least + m.left() + m.right();
    return {width, heightForWidth(width)};
}

QSize WrappingRow::sizeHint() const {
    const QMargins m = contentsMargins();
    return LineHint(0, Entries_.size()) + QSize(m.left() + m.right(), m.top() + m.bottom()); // all on one line
}

void WrappingRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    int lines = 0;
    Arrange(rect, true, &lines);
    Lines_ = lines;
}

int WrappingRow::Arrange(const QRect& rect, bool apply, int* lines) const {
    const QMargins m = contentsMargins();
    const QRect room = rect.marginsRemoved(m);
    const int width = std::max(0, room.width()), gap = LineSpacing();
    // Lines as full as their items' preferred widths allow; joined items move on together.
    std::vector<std::pair<std::size_t, std::size_t>> breaks;
    std::size_t lineStart = 0;
    for (std::size_t first = 0; first < Entries_.size();) {
        std::size_t last = first;
        while (last + 1 < Entries_.size() && Entries_[last].Then == Next::SameLine) ++last;
        if (first > lineStart && LineHint(lineStart, last + 1).width() > width) {
            breaks.emplace_back(lineStart, first);
            lineStart = first;
        }
        first = last + 1;
    }
    breaks.emplace_back(lineStart, Entries_.size());
    int y = room.y(), count = 0;
    for (const auto& [first, last] : breaks) {
        QHBoxLayout box;
        FillLine(box, first, last);
        if (box.isEmpty()) continue;
        // Wrapped, the lines start at the left: what does not stretch keeps its width.
        if (breaks.size() > 1) box.addStretch();
        const int height = box.hasHeightForWidth() ? box.heightForWidth(width) : box.sizeHint().height();
        if (apply) {
            box.setGeometry(QRect(room.x(), y, width, height));
            for (int i = 0; i < box.count(); ++i)
                if (auto* standIn = dynamic_cast<StandIn*>(box.itemAt(i))) standIn->Item()->setGeometry(standIn->geometry());
        }
        y += height + gap;
        ++count;
    }
    if (lines) *lines = count;
    const int used = count > 0 ? y - gap - room.y() : 0;
    return used + m.top() + m.bottom();
}
