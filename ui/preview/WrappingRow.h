#pragma once
// A row of controls that wraps onto further lines when the width runs short:
// as wide as there is room for, it is one line, as a QHBoxLayout would be;
// narrower, the items that no longer fit go on to the next line. An item
// keeps at least its minimum width (and is never wider than the row, down to
// that minimum); the width left over in a line goes to its items by their
// stretch factors, as in a box layout, and a stretch (AddStretch) takes the
// line's leftover when nothing else stretches. Its minimum width is that of
// its widest item, so that a narrow dock or a large scale factor still holds
// every control, and its minimum height that of the lines at that width.
#include <QLayout>

#include <vector>

class WrappingRow final : public QLayout {
public:
    explicit WrappingRow(QWidget* parent = nullptr);
    ~WrappingRow() override;

    void AddWidget(QWidget* widget, int stretch = 0);
    // Widgets that stay together on one line, such as a label and its picker.
    void AddGroup(std::initializer_list<QWidget*> widgets, int stretch = 0);
    void AddStretch(int stretch = 1);
    // The number of lines at the layout's last geometry.
    int Lines() const { return Lines_; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* Item;
        int Stretch;
    };
    // Lays the items out in `rect` (only measures when `apply` is false);
    // returns the height used and the number of lines.
    int Arrange(const QRect& rect, bool apply, int* lines = nullptr) const;
    int Spacing() const;

    std::vector<Entry> Entries_;
    int Lines_ = 0;
};
