/*
 * Draws texture pages in a column inside a scroll area, outlines table rectangles on them and
 * describes what lies under the mouse. SetTextures supplies pages and table and resets the
 * outlines and the mark, so SetOutlined, MarkEntry and ShowEntry belong after it. Relayout turns
 * page heights and zoom into page tops, through which painting, scrolling and hit testing convert
 * between texels and sheet pixels. Sheet paints from the view's own fields and hands mouse moves
 * and Ctrl-wheel steps back to it.
 */
#include "preview/TextureView.h"

#include "preview/PreviewKeys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kCaption = 16; // screen pixels above each page for its name

QBrush Checkerboard() {
    QPixmap tile(16, 16);
    tile.fill(QColor(200, 200, 200));
    QPainter p(&tile);
    p.fillRect(0, 0, 8, 8, QColor(150, 150, 150));
    p.fillRect(8, 8, 8, 8, QColor(150, 150, 150));
    return QBrush(tile);
}
} // namespace

class TextureView::Sheet final : public QWidget {
public:
    explicit Sheet(TextureView& owner) : QWidget(&owner), Owner_(owner), Checker_(Checkerboard()) {
        // Without tracking, move events would arrive only while a button is held.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.fillRect(event->rect(), palette().color(QPalette::Window));
        const TextureView& o = Owner_;
        const int zoom = o.Zoom_;
        for (std::int32_t page = 0; page < o.PageCount(); ++page) {
            const QImage& image = o.Pages_[std::size_t(page)];
            const QRect area(0, o.Tops_[std::size_t(page)], image.width() * zoom, image.height() * zoom);
            // The caption strip counts as part of the page, so a repaint that touches only the
            // name still draws it.
            if (!area.adjusted(0, -kCaption, 0, 0).intersects(event->rect())) continue;
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRect(2, area.top() - kCaption, area.width(), kCaption), Qt::AlignVCenter,
                       QStringLiteral("Page %1").arg(page));
            p.fillRect(area, Checker_);
            p.drawImage(area, image);
        }
        // The outlines: every rectangle of the shown object, the marked one thicker.
        for (std::int32_t entry : o.Outlined_) Outline(p, entry, QColor(255, 220, 0), 1);
        if (o.Marked_ >= 0) Outline(p, o.Marked_, QColor(255, 40, 40), 3);
    }

    void mouseMoveEvent(QMouseEvent* event) override { Owner_.Hover(event->position().toPoint()); }

    void wheelEvent(QWheelEvent* event) override {
        if (!(event->modifiers() & Qt::ControlModifier)) return event->ignore(); // the scroll area scrolls
        Owner_.SetZoom(Owner_.Zoom_ + (event->angleDelta().y() > 0 ? 1 : -1));
        event->accept();
    }

private:
    void Outline(QPainter& p, std::int32_t entry, const QColor& colour, int width) {
        const TextureView& o = Owner_;
        if (entry < 0 || std::size_t(entry) >= o.Table_.size()) return;
        const TextureEntry& e = o.Table_[std::size_t(entry)];
        // The table may name a page that has no image; SheetPoint would then read past the end of
        // Tops_.
        if (e.Page >= o.PageCount()) return;
        const QPoint from = o.SheetPoint(e.Page, e.X, e.Y);
        p.setPen(QPen(colour, width));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond a rectangle's width and height, so 32 texels at
        // zoom 2 are passed as 63 to cover exactly 64 pixels.
        p.drawRect(QRect(from, QSize(e.Width * o.Zoom_, e.Height * o.Zoom_)).adjusted(0, 0, -1, -1));
    }

    TextureView& Owner_;
    QBrush Checker_;
};

TextureView::TextureView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TextureView"));
    setFocusPolicy(Qt::StrongFocus);
    Scroll_ = new QScrollArea(this);
    Sheet_ = new Sheet(*this);
    Scroll_->setWidget(Sheet_);
    Scroll_->setWidgetResizable(false);
    // Focus stays with the view, whose keyPressEvent handles the zoom keys.
    Scroll_->setFocusPolicy(Qt::NoFocus);
    HoverLabel_ = new QLabel(this);
    HoverLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long name may be cut; it never widens the view (and the dock) around it.
    HoverLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Scroll_, 1);
    layout->addWidget(HoverLabel_);
    Relayout();
}

void TextureView::SetTextures(std::vector<QImage> pages, std::vector<TextureEntry> table) {
    Pages_ = std::move(pages);
    Table_ = std::move(table);
    EntriesOnPage_.assign(Pages_.size(), {});
    for (std::size_t i = 0; i < Table_.size(); ++i)
        if (Table_[i].Page < Pages_.size()) EntriesOnPage_[Table_[i].Page].push_back(std::int32_t(i));
    // Outlines and mark are indexes into the table just replaced, so they must not outlive it.
    Outlined_.clear();
    Marked_ = -1;
    HoverLabel_->clear();
    Relayout();
}

void TextureView::SetOutlined(std::vector<std::int32_t> entries) {
    // Sorted and without repeats, {5, 2, 5} becomes {2, 5}: each rectangle is drawn once and
    // Describe tries the lowest entry first. Indexes are not checked against the table here;
    // Outline and Describe do that.
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    Outlined_ = std::move(entries);
    Sheet_->update();
}

void TextureView::ShowEntry(std::int32_t entry) {
    if (entry < 0 || std::size_t(entry) >= Table_.size()) return;
    Marked_ = entry;
    const TextureEntry& e = Table_[std::size_t(entry)];
    if (e.Page < PageCount()) {
        const QPoint at = SheetPoint(e.Page, e.X, e.Y);
        // The margins are the rectangle's size on screen plus 20 pixels, so scrolling to its
        // corner brings in the rest of it where the viewport has room.
        Scroll_->ensureVisible(at.x(), at.y(), e.Width * Zoom_ + 20, e.Height * Zoom_ + 20);
        HoverLabel_->setText(Describe(at));
    }
    Sheet_->update();
}

void TextureView::MarkEntry(std::int32_t entry) {
    if (entry == Marked_) return;
    Marked_ = entry >= 0 && std::size_t(entry) < Table_.size() ? entry : -1;
    Sheet_->update();
}

void TextureView::ShowPage(std::int32_t page) {
    if (page < 0 || page >= PageCount()) return;
    Marked_ = -1;
    // Starting a caption's height above the page keeps its name in view.
    Scroll_->verticalScrollBar()->setValue(PageTop(page) - kCaption);
    Sheet_->update();
}

void TextureView::SetZoom(int zoom) {
    zoom = std::clamp(zoom, 1, kMaxZoom);
    if (zoom == Zoom_) return;
    // Keep the texel at the middle of the view where it is.
    const QPoint middle(Scroll_->horizontalScrollBar()->value() + Scroll_->viewport()->width() / 2,
                        Scroll_->verticalScrollBar()->value() + Scroll_->viewport()->height() / 2);
    // Page and texel are worked out before Zoom_ changes, since PageAt needs tops and zoom that
    // match. From zoom 2 to 3, a middle at y 300 on page 0 is row (300 - 16) / 2 = 142, which
    // moves to 16 + 142 * 3 = 442. A middle on a caption or below the last page gives -1, and no
    // scrolling follows.
    const std::int32_t page = PageAt(middle.y());
    const int v = page >= 0 ? (middle.y() - PageTop(page)) / Zoom_ : 0, u = middle.x() / Zoom_;
    Zoom_ = zoom;
    Relayout();
    if (page >= 0) {
        const QPoint at = SheetPoint(page, u, v);
        Scroll_->ensureVisible(at.x(), at.y(), Scroll_->viewport()->width() / 2, Scroll_->viewport()->height() / 2);
    }
}

int TextureView::PageTop(std::int32_t page) const { return Tops_[std::size_t(page)]; }

// Goes from the last page up, so the first top at or above y settles the answer. With two pages of
// 256 rows at zoom 2 the tops are 16 and 544; y 530 lies past page 0's end at 528, on the next
// caption, and gives -1.
std::int32_t TextureView::PageAt(int y) const {
    for (std::int32_t page = PageCount() - 1; page >= 0; --page)
        if (y >= PageTop(page)) return y < PageTop(page) + Pages_[std::size_t(page)].height() * Zoom_ ? page : -1;
    return -1;
}

QPoint TextureView::SheetPoint(std::int32_t page, int u, int v) const {
    return {u * Zoom_, PageTop(page) + v * Zoom_};
}

// Has to run after each change of Pages_ or Zoom_, because Tops_ holds pixels at one zoom.
void TextureView::Relayout() {
    Tops_.resize(Pages_.size());
    int y = 0;
    for (std::size_t page = 0; page < Pages_.size(); ++page) {
        Tops_[page] = y + kCaption;
        y = Tops_[page] + Pages_[page].height() * Zoom_;
    }
    Sheet_->resize(kPageTexels * Zoom_, std::max(y, 1));
    Sheet_->update();
}

QString TextureView::Describe(QPoint at) const {
    const std::int32_t page = PageAt(at.y());
    if (page < 0 || at.x() < 0 || at.x() >= kPageTexels * Zoom_) return {};
    const int u = at.x() / Zoom_, v = (at.y() - PageTop(page)) / Zoom_;
    const auto holds = [&](std::int32_t entry) {
        const TextureEntry& e = Table_[std::size_t(entry)];
        // The ranges are half open: an entry at X 64 and 32 wide holds u 64 to 95.
        return e.Page == page && u >= e.X && u < e.X + e.Width && v >= e.Y && v < e.Y + e.Height;
    };
    // The shown object's rectangles first, then any other of the page.
    std::int32_t found = -1;
    // SetOutlined takes any index; a negative one turns into a huge size_t here, so one comparison
    // rejects both kinds.
    for (std::int32_t entry : Outlined_)
        if (std::size_t(entry) < Table_.size() && holds(entry)) {
            found = entry;
            break;
        }
    if (found < 0)
        for (std::int32_t entry : EntriesOnPage_[std::size_t(page)])
            if (holds(entry)) {
                found = entry;
                break;
            }
    if (found < 0) return QStringLiteral("Page %1, texel %2, %3").arg(page).arg(u).arg(v);
    return TextureEntryText(found, Table_[std::size_t(found)]);
}

QString TextureEntryText(std::int32_t entry, const TextureEntry& e) {
    return QStringLiteral("Texture %1 on page %2: x %3, y %4, %5 x %6 texels%7")
        .arg(entry)
        .arg(e.Page)
        .arg(e.X)
        .arg(e.Y)
        .arg(e.Width)
        .arg(e.Height)
        .arg(e.Solid ? QStringLiteral(" (a solid colour)") : QString());
}

QString TextureView::HoverText() const { return HoverLabel_->text(); }

void TextureView::Hover(QPoint at) { HoverLabel_->setText(Describe(at)); }

void TextureView::keyPressEvent(QKeyEvent* event) {
    if (IsKeyOf(PreviewKey::ZoomIn, event->key())) SetZoom(Zoom_ + 1);
    else if (IsKeyOf(PreviewKey::ZoomOut, event->key())) SetZoom(Zoom_ - 1);
    else return QWidget::keyPressEvent(event);
    event->accept();
}
