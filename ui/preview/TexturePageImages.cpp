/*
 * Decodes each texture page of a WAD, texel by texel, into an ARGB image of its own, in page
 * order.
 */
#include "preview/TexturePageImages.h"

#include "pose/Textures.h"

std::vector<QImage> TexturePageImages(const TWad& wad) {
    const TexturePages pages(wad);
    std::vector<QImage> images;
    images.reserve(std::size_t(pages.Count()));
    for (std::int32_t p = 0; p < pages.Count(); ++p) {
        QImage image(kPageTexels, pages.RowsOf(p), QImage::Format_ARGB32);
        for (int v = 0; v < image.height(); ++v) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(v));
            for (int u = 0; u < kPageTexels; ++u) {
                const std::uint8_t* rgb = pages.Texel(p, u, v);
                // Alpha 0 lets whatever is painted beneath the image show through, while qRgb
                // gives alpha 255.
                line[u] = IsSeeThrough(rgb) ? qRgba(0, 0, 0, 0) : qRgb(rgb[0], rgb[1], rgb[2]);
            }
        }
        images.push_back(std::move(image));
    }
    return images;
}
