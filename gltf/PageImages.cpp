/*
 * Builds a square RGBA image from a texture page, has it encoded as PNG bytes, and keeps those
 * bytes by page number so that a repeated request skips the encoder.
 */
#include "PageImages.h"

#include <cassert>

RgbaImage PageImage(const TexturePages& pages, std::int32_t page) {
    assert(pages.RowsOf(page) > 0);
    RgbaImage image{kPageTexels, kPageTexels, {}};
    image.Texels.resize(std::size_t(kPageTexels) * kPageTexels * 4);
    const std::int32_t rows = pages.RowsOf(page);
    std::uint8_t* out = image.Texels.data();
    for (std::int32_t v = 0; v < kPageTexels; ++v)
        for (std::int32_t u = 0; u < kPageTexels; ++u, out += 4) {
            static constexpr std::uint8_t kSeeThrough[3] = {255, 0, 255};
            const std::uint8_t* rgb = v < rows ? pages.Texel(page, u, v) : kSeeThrough;
            out[0] = rgb[0];
            out[1] = rgb[1];
            out[2] = rgb[2];
            out[3] = IsSeeThrough(rgb) ? 0 : 255;
        }
    return image;
}

std::vector<std::uint8_t> EncodePagePng(const TexturePages& pages, std::int32_t page) {
    return EncodePng(PageImage(pages, page));
}

std::span<const std::uint8_t> PageImages::Png(std::int32_t page) {
    auto known = png_.find(page);
    // The encoder runs before the entry is inserted, so if it throws nothing is cached. Map nodes
    // do not move on insertion, which keeps earlier spans valid.
    if (known == png_.end()) known = png_.emplace(page, encoder_(pages_, page)).first;
    return known->second;
}
