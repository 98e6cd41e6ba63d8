#include "tree/OutlinePictureDelegate.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

OutlinePictureDelegate::OutlinePictureDelegate(QTreeView& view, const QList<QPixmap>& pictures, PictureRule rule)
    : QStyledItemDelegate(&view), View_(view), Pictures_(pictures), Rule_(std::move(rule)) {}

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

QColor OutlinePictureDelegate::MarkColour() { return QColor(255, 224, 160); }

bool OutlinePictureDelegate::TextCutOff(const QModelIndex& index) const {
    const QRect row = View_.visualRect(index);
    if (row.isEmpty())
        return false;
    QStyleOptionViewItem option;
    option.initFrom(View_.viewport());
    option.font = View_.font();
    option.fontMetrics = QFontMetrics(View_.font());
    const int needed = sizeHint(option, index).width();
    return row.left() < 0 || row.left() + needed > View_.viewport()->width();
}

void OutlinePictureDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                  const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    const QString line = index.data(Qt::DisplayRole).toString();
    const QString value = index.data(Qt::EditRole).toString();
    const qsizetype at = value.isEmpty() ? -1 : line.indexOf(value);
    if (at <= 0)
        return;
    const QFontMetrics metrics(editor->font());
    const int label = metrics.horizontalAdvance(line.left(at));
    const int wanted = metrics.horizontalAdvance(value) + 4 * metrics.horizontalAdvance(QLatin1Char('M'));
    QRect rect = editor->geometry();
    rect.setLeft(rect.left() + label);
    rect.setWidth(std::max(wanted, std::min(rect.width(), 30 * metrics.horizontalAdvance(QLatin1Char('M')))));
    editor->setGeometry(rect);
}

bool OutlinePictureDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const bool cutOff = index.isValid() && TextCutOff(index);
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
