/*
 * Converts between RGBA texels and PNG bytes in memory through the stb libraries, which are
 * compiled into this unit as static functions without file access. Both directions check sizes
 * against int, the type stb counts in, and copy stb's buffer into a vector while a unique_ptr sees
 * to its release.
 */
#include "PngImage.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

std::vector<std::uint8_t> EncodePng(const RgbaImage& image) {
    // The row stride Width * 4 is passed as an int, hence the limit of INT_MAX / 4.
    if (image.Width < 1 || image.Height < 1 || image.Width > INT_MAX / 4 ||
        image.Texels.size() != std::size_t(image.Width) * std::size_t(image.Height) * 4)
        throw std::logic_error("EncodePng: the texels do not match the image's size");
    int length = 0;
    const std::unique_ptr<unsigned char, decltype(&std::free)> png(
        stbi_write_png_to_mem(image.Texels.data(), image.Width * 4, image.Width, image.Height, 4, &length), &std::free);
    if (!png) throw std::bad_alloc();
    return {png.get(), png.get() + length};
}

std::optional<RgbaImage> DecodePng(std::span<const std::uint8_t> png) {
    if (png.size() > std::size_t(INT_MAX)) return std::nullopt;
    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> texels(
        stbi_load_from_memory(png.data(), int(png.size()), &width, &height, &channels, 4), &stbi_image_free);
    if (!texels) return std::nullopt;
    RgbaImage image{width, height, {}};
    // The buffer has four bytes per texel because four were asked for; `channels` only tells what
    // the PNG itself held.
    image.Texels.assign(texels.get(), texels.get() + std::size_t(width) * std::size_t(height) * 4);
    return image;
}
