#pragma once
// The texture pages as PNG images, each encoded at most once however many
// exports of a run use it. A page image is 256 x 256 texels: the bitmap's
// rows of that page as they are, see-through texels (255, 0, 255) with alpha
// 0, and the rows a short last page lacks filled with see-through texels.
#include "png/PngImage.h"
#include "pose/Textures.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <utility>
#include <vector>

struct TWad;

// Page `page` of the bitmap as RGBA (the page must hold at least one row).
RgbaImage PageImage(const TexturePages& pages, std::int32_t page);

// Turns page `page` of `pages` into the bytes an export embeds.
using PageEncoder = std::function<std::vector<std::uint8_t>(const TexturePages& pages, std::int32_t page)>;

// The PNG of the page's image: what every export embeds.
std::vector<std::uint8_t> EncodePagePng(const TexturePages& pages, std::int32_t page);

class PageImages {
public:
    // A view of the record's bitmap: the record must outlive it unchanged.
    // `encoder` is the PNG encoder but for callers that need no pictures
    // (the fuzz target, whose time would go into deflating texels).
    explicit PageImages(const TWad& wad, PageEncoder encoder = EncodePagePng)
        : pages_(wad), encoder_(std::move(encoder)) {}

    const TexturePages& Pages() const { return pages_; }
    // The PNG of `page`, encoded on first use; the bytes stay put for the
    // lifetime of this object.
    std::span<const std::uint8_t> Png(std::int32_t page);
    // How many pages have been encoded so far.
    std::size_t Encoded() const { return png_.size(); }

private:
    TexturePages pages_;
    PageEncoder encoder_;
    std::map<std::int32_t, std::vector<std::uint8_t>> png_;
};
