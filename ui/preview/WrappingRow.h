#pragma once
// A row of controls that wraps onto further lines when the width runs short.
// As wide as there is room for, it is one line laid out exactly as a
// QHBoxLayout of the same items, stretch factors and spacing would be;
// narrower, the items that no longer fit go on to the next line, each line
// again laid out as a box of its own. Items joined to the next one (a label
// and its picker) stay on one line together. The row's minimum width is that
// of its widest item (or joined items), so that a narrow dock or a large
// scale factor still holds every control, and its minimum height that of the
// lines at that width.
#include <QLayout>

#include <vector>

class QBoxLayout;

class WrappingRow final : public QLayout {
public:
    // Whether the item after this one may go on to another line.
    enum class Next { MayWrap, SameLine };

    explicit WrappingRow(QWidget* parent = nullptr);
    ~WrappingRow() override;

    void AddWidget(QWidget* widget, int stretch = 0, Next next = Next::MayWrap);
    void AddStretch(int stretch = 0); // as QBoxLayout::addStretch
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
        Next Then;
    };
    // The entries [first, last) as one line: a box layout of stand-ins for them.
    void FillLine(QBoxLayout& box, std::size_t first, std::size_t last) const;
    QSize LineHint(std::size_t first, std::size_t last) const;
    // Lays the items out in `rect` (only measures when `apply` is false);
    // returns the height used and the number of lines.
    int Arrange(const QRect& rect, bool apply, int* lines = nullptr) const;
    int LineSpacing() const;

    std::vector<Entry> Entries_;
    int Lines_ = 0;
};
