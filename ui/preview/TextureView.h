#pragma once
// The texture pages as images, one under the other, zoomable (Ctrl and the
// wheel, or + and -), see-through texels on a checkerboard, with the
// rectangles of the shown object's texture entries outlined. Hovering a
// rectangle names its entry, page and place in the line below the pages.
#include "pose/Textures.h"

#include <QImage>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QLabel;

// "Texture 12 on page 3: x 64, y 0, 32 x 32 texels": how an entry and its
// rectangle are named wherever the preview names one.
QString TextureEntryText(std::int32_t entry, const TextureEntry& rectangle);

class TextureView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxZoom = 8;

    explicit TextureView(QWidget* parent = nullptr);

    // The record's pages and its texture table (copies).
    void SetTextures(std::vector<QImage> pages, std::vector<TextureEntry> table);
    // The entries whose rectangles are outlined (those of the shown object).
    void SetOutlined(std::vector<std::int32_t> entries);
    // Scrolls to entry `entry` (outlined more strongly) or to the top of `page`.
    void ShowEntry(std::int32_t entry);
    // Outlines entry `entry` more strongly where it is, without scrolling (-1: none).
    void MarkEntry(std::int32_t entry);
    void ShowPage(std::int32_t page);

    void SetZoom(int zoom); // 1 to kMaxZoom
    int Zoom() const { return Zoom_; }
    std::int32_t PageCount() const { return std::int32_t(Pages_.size()); }
    const std::vector<std::int32_t>& Outlined() const { return Outlined_; }

    // What lies under `at`, a point of the sheet (in screen pixels from its
    // top-left corner): the entry's rectangle, or the page and texel, or nothing.
    QString Describe(QPoint at) const;
    // Where texel (u, v) of `page` lies on the sheet.
    QPoint SheetPoint(std::int32_t page, int u, int v) const;
    QString HoverText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Sheet;
    friend class Sheet;
    int PageTop(std::int32_t page) const;
    std::int32_t PageAt(int y) const;
    void Relayout();
    void Hover(QPoint at);

    std::vector<QImage> Pages_;
    std::vector<int> Tops_; // screen top of each page on the sheet, at the current zoom
    std::vector<TextureEntry> Table_;
    std::vector<std::vector<std::int32_t>> EntriesOnPage_;
    std::vector<std::int32_t> Outlined_;
    std::int32_t Marked_ = -1;
    int Zoom_ = 2;
    QScrollArea* Scroll_ = nullptr;
    Sheet* Sheet_ = nullptr;
    QLabel* HoverLabel_ = nullptr;
};
