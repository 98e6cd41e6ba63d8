#include "preview/WrappingRow.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// A stretch counts though it shows nothing; hidden widgets take no room.
bool Shown(QLayoutItem* item) { return item->spacerItem() || !item->isEmpty(); }

} // namespace

WrappingRow::WrappingRow(QWidget* parent) : QLayout(parent) {}

WrappingRow::~WrappingRow() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrappingRow::AddWidget(QWidget* widget, int stretch) {
    addChildWidget(widget);
    Entries_.push_back({new QWidgetItem(widget), stretch});
    invalidate();
}

void WrappingRow::AddGroup(std::initializer_list<QWidget*> widgets, int stretch) {
    auto* group = new QHBoxLayout;
    group->setContentsMargins(0, 0, 0, 0);
    addChildLayout(group);
    // The last widget (the picker after its label) takes the group's extra width.
    int left = int(widgets.size());
    for (QWidget* widget : widgets) group->addWidget(widget, --left == 0 ? 1 : 0);
    Entries_.push_back({group, stretch});
    invalidate();
}

void WrappingRow::AddStretch(int stretch) {
    Entries_.push_back({new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), stretch});
    invalidate();
}

void WrappingRow::addItem(QLayoutItem* item) {
    Entries_.push_back({item, 0});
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

int WrappingRow::Spacing() const {
    if (const int own = spacing(); own >= 0) return own;
    const QWidget* widget = parentWidget();
    return widget ? widget->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, widget) : 6;
}

QSize WrappingRow::minimumSize() const {
    // As narrow as the widest item, and as tall as the lines are at that width.
    int least = 0;
    for (const Entry& entry : Entries_)
        if (Shown(entry.Item)) least = std::max(least, entry.Item->minimumSize().width());
    const QMargins m = contentsMargins();
    const int width = least + m.left() + m.right();
    return {width, heightForWidth(width)};
}

QSize WrappingRow::sizeHint() const {
    // All on one line.
    int width = 0, height = 0, shown = 0;
    for (const Entry& entry : Entries_) {
        if (!Shown(entry.Item)) continue;
        const QSize hint = entry.Item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    return {width + std::max(0, shown - 1) * Spacing() + m.left() + m.right(), height + m.top() + m.bottom()};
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
    const int width = std::max(0, room.width()), gap = Spacing();
    struct Placed {
        QLayoutItem* Item;
        int Stretch;
        int Width;
    };
    std::vector<Placed> line;
    int y = room.y(), count = 0;
    const auto finish = [&] {
        if (line.empty()) return;
        int used = gap * int(line.size() - 1), height = 0, stretch = 0;
        for (const Placed& p : line) {
            used += p.Width;
            height = std::max(height, p.Item->hasHeightForWidth() ? p.Item->heightForWidth(p.Width) : p.Item->sizeHint().height());
            stretch += p.Stretch;
        }
        if (apply) {
            // The width left over goes to the stretching items, each up to its maximum.
            int extra = std::max(0, width - used), x = room.x();
            for (Placed& p : line) {
                if (stretch > 0 && p.Stretch > 0) {
                    const int share = extra * p.Stretch / stretch;
                    const int grown = std::min(p.Item->maximumSize().width(), p.Width + share);
                    extra -= grown - p.Width;
                    stretch -= p.Stretch;
                    p.Width = grown;
                }
                p.Item->setGeometry(QRect(x, y, p.Width, height));
                x += p.Width + gap;
            }
        }
        y += height + gap;
        ++count;
        line.clear();
    };
    int x = 0;
    for (const Entry& entry : Entries_) {
        if (!Shown(entry.Item)) continue;
        const int least = entry.Item->minimumSize().width();
        const int wanted = std::clamp(entry.Item->sizeHint().width(), least, std::max(least, width));
        if (!line.empty() && x + gap + wanted > width) {
            finish();
            x = 0;
        }
        x += (line.empty() ? 0 : gap) + wanted;
        line.push_back({entry.Item, entry.Stretch, wanted});
    }
    finish();
    if (lines) *lines = count;
    const int used = count > 0 ? y - gap - room.y() : 0;
    return used + m.top() + m.bottom();
}
