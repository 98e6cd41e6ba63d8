/*
 * Paints an outline line as a picture, the text and a quieter aside made of the slot name and the
 * repaired value. Picture and mark enter through initStyleOption(), which Qt's own painting and
 * measuring also call. paint() then draws the aside itself, at the place for which sizeHint()
 * reserves width, and AsideEnd() applies the same rule in characters, so the three must change
 * together. TextCutOff() compares that width with the viewport to help helpEvent() choose a tool
 * tip.
 */
#include "tree/OutlinePictureDelegate.h"

#include "tree/OutlineModel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStringList>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

OutlinePictureDelegate::OutlinePictureDelegate(QTreeView& view, const QList<QPixmap>& pictures, PictureRule rule)
    : QStyledItemDelegate(&view), View_(view), Pictures_(pictures), Rule_(std::move(rule)) {}

// A selected line takes picture 0 whatever the rule says. A number outside the list, such as -1,
// makes initStyleOption() add no picture.
int OutlinePictureDelegate::PictureIndex(const QModelIndex& index) const {
    const QItemSelectionModel* selection = View_.selectionModel();
    if (selection && selection->isSelected(index))
        return 0;
    return Rule_(index);
}

void OutlinePictureDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const int picture = PictureIndex(index);
    if (picture >= 0 && picture < Pictures_.size()) {
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon(Pictures_[picture]);
        option->decorationSize = Pictures_[picture].size();
    }
    if (Mark_ && index.isValid() && Mark_(index))
        option->backgroundBrush = MarkColour();
}

QString OutlinePictureDelegate::Aside(const QModelIndex& index) {
    QStringList parts{index.data(OutlineModel::SlotNameRole).toString(),
                      index.data(OutlineModel::RepairedValueRole).toString()};
    // Without this, a line with only one of the two parts would carry the gap before or after it.
    parts.removeAll(QString());
    return parts.join(QString(kSlotNameGap, QLatin1Char(' ')));
}

// Were the gap 2 and the column 40, a text of 30 characters would put the aside at max(32, 40) =
// 40, and one of 50 at max(52, 40) = 52. The aside's length is then added.
int OutlinePictureDelegate::AsideEnd(int textLength, const QString& aside) {
    if (aside.isEmpty())
        return 0;
    return std::max(textLength + kSlotNameGap, kSlotNameColumn) + static_cast<int>(aside.size());
}

void OutlinePictureDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The base class goes first, as its background would otherwise cover the aside.
    QStyledItemDelegate::paint(painter, option, index);
    const QString name = Aside(index);
    if (name.isEmpty())
        return;
    QStyleOptionViewItem item = option;
    // The option passed in lacks the line's text and picture. Both are needed below, since the
    // picture shifts the text's rectangle.
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    // The same inset Qt's common style leaves beside an item's text, so the measuring starts where
    // the letters do.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int space = item.fontMetrics.horizontalAdvance(QLatin1Char(' '));
    // Asides line up in a column until a text is too long for it, then follow at the gap. The
    // column counts from the text's own left edge, so it moves with the line's depth in the tree.
    const int left = text.left() + margin +
                     std::max(item.fontMetrics.horizontalAdvance(item.text) + kSlotNameGap * space, kSlotNameColumn * space);
    const bool selected = item.state & QStyle::State_Selected;
    QColor colour = item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    colour.setAlphaF(0.55f); // quieter than the text, readable on the highlight and on a mark
    painter->save();
    painter->setFont(item.font);
    painter->setPen(colour);
    // The width stops at 0 when the aside would start beyond the row's right edge.
    painter->drawText(QRect(left, text.top(), std::max(0, option.rect.right() - left), text.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    painter->restore();
}

QSize OutlinePictureDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString name = Aside(index);
    if (!name.isEmpty()) {
        const int space = option.fontMetrics.horizontalAdvance(QLatin1Char(' '));
        const int text = option.fontMetrics.horizontalAdvance(index.data().toString());
        // Adds what paint() uses beyond the text. With spaces of 4 pixels, a gap of 2 and a column
        // of 40, a text of 100 pixels gets max(8, 160 - 100) = 60 more, so the aside starts at
        // 160. A text of 200 gets 8.
        size.rwidth() += std::max(kSlotNameGap * space, kSlotNameColumn * space - text) +
                         option.fontMetrics.horizontalAdvance(name);
    }
    return size;
}

QColor OutlinePictureDelegate::MarkColour() { return QColor(255, 224, 160); }

bool OutlinePictureDelegate::TextCutOff(const QModelIndex& index) const {
    const QRect row = View_.visualRect(index);
    // A line the view is not laying out, such as one under a closed node, has an empty rectangle
    // and does not count as cut off.
    if (row.isEmpty())
        return false;
    QStyleOptionViewItem option;
    option.initFrom(View_.viewport());
    option.font = View_.font();
    option.fontMetrics = QFontMetrics(View_.font());
    const int needed = sizeHint(option, index).width();
    // Scrolling sideways can hide the start of a line as well as its end.
    return row.left() < 0 || row.left() + needed > View_.viewport()->width();
}

// Sets the editor over the value alone, leaving the label before it readable. For the line "Speed:
// 12" with the value "12", the editor moves right by the width of "Speed: ".
void OutlinePictureDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                  const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    const QString line = index.data(Qt::DisplayRole).toString();
    const QString value = index.data(Qt::EditRole).toString();
    const qsizetype at = value.isEmpty() ? -1 : line.indexOf(value);
    // With no value, a value not found in the line, or one that starts the line, the base class's
    // geometry stands.
    if (at <= 0)
        return;
    const QFontMetrics metrics(editor->font());
    const int label = metrics.horizontalAdvance(line.left(at));
    const int wanted = metrics.horizontalAdvance(value) + 4 * metrics.horizontalAdvance(QLatin1Char('M'));
    QRect rect = editor->geometry();
    rect.setLeft(rect.left() + label);
    // setLeft() kept the right edge, so the width is now the room left after the label. That room
    // is used up to 30 Ms, but never less than the value plus four. With an M of 10 pixels and a
    // value of 20, a room of 500 gives 300 and a room of 40 gives 60.
    rect.setWidth(std::max(wanted, std::min(rect.width(), 30 * metrics.horizontalAdvance(QLatin1Char('M')))));
    editor->setGeometry(rect);
}

bool OutlinePictureDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const bool cutOff = index.isValid() && TextCutOff(index);
    // A tool tip rule, when set, decides for cut off and whole lines alike. Without one, only a
    // cut off line shows its text.
    const QString text = !index.isValid() ? QString()
                         : ToolTip_       ? ToolTip_(index, cutOff)
                         : cutOff         ? index.data().toString()
                                          : QString();
    if (!text.isEmpty())
        QToolTip::showText(event->globalPos(), text, view->viewport(), view->visualRect(index));
    else
        QToolTip::hideText();
    return true;
}
