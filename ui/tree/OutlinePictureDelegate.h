#pragma once
// Draws the outline's rows with their pictures, and beside a row's text, in a
// quieter colour, what the model says of the line apart from its text: a
// movable's or static mesh's slot name (OutlineModel::SlotNameRole) and what
// a repaired value became (OutlineModel::RepairedValueRole). Both are drawn
// apart from the text, so that the text selected, copied, searched and
// dumped stays the outline's own. Shows the whole text of a row
// cut off at the view's edge as a tool tip. The picture of a row depends
// on the view (expanded, selected), not on the outline, so it is chosen here
// rather than in the model.
#include <QList>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

class QTreeView;

class OutlinePictureDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `pictures` is the image list; `rule` gives the picture index of a row
    // that is not selected. A selected row shows picture 0.
    using PictureRule = std::function<int(const QModelIndex&)>;
    OutlinePictureDelegate(QTreeView& view, const QList<QPixmap>& pictures, PictureRule rule);

    // Rows the rule marks are drawn on a tinted background (repaired values).
    using MarkRule = std::function<bool(const QModelIndex&)>;
    void SetMarkRule(MarkRule rule) { Mark_ = std::move(rule); }
    // The tool tip of a row, told whether its text is cut off at the view's
    // edge; without a rule, the text of a cut-off row.
    using ToolTipRule = std::function<QString(const QModelIndex&, bool cutOff)>;
    void SetToolTipRule(ToolTipRule rule) { ToolTip_ = std::move(rule); }
    static QColor MarkColour();

    // The picture index a row is drawn with now.
    int PictureIndex(const QModelIndex& index) const;
    // True when the row's text does not fit in the view's visible width.
    bool TextCutOff(const QModelIndex& index) const;

    // An editor opened on a line covers its value only: the label stays in sight.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The slot names (and the repaired values) stand in a column this many
    // characters from the text's start ("StaticMesh 10" and "Movable 108"
    // fit), or after a gap past a longer text.
    static constexpr int kSlotNameColumn = 15;
    static constexpr int kSlotNameGap = 2;
    // What is drawn beside a row's text; empty for most rows.
    static QString Aside(const QModelIndex& index);
    // The characters from a row's text's start to the end of its aside, for
    // a text of `textLength` characters in the fixed-pitch font; 0 without one.
    static int AsideEnd(int textLength, const QString& aside);

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QTreeView& View_;
    const QList<QPixmap>& Pictures_;
    PictureRule Rule_;
    MarkRule Mark_;
    ToolTipRule ToolTip_;
};
