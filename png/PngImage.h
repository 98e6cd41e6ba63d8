#pragma once
// An 8-bit RGBA image and its PNG encoding. The encoder is deterministic (the
// same texels give the same bytes on every platform), so exported files can be
// compared byte for byte.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct RgbaImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint8_t> Texels; // Width x Height x 4 bytes, top row first
};

// The PNG bytes of `image` (colour type RGBA). The image must hold
// Width x Height x 4 bytes and be at least 1 x 1 (a std::logic_error otherwise).
std::vector<std::uint8_t> EncodePng(const RgbaImage& image);

// The image a PNG holds, as RGBA; empty when the bytes are no PNG it can read.
std::optional<RgbaImage> DecodePng(std::span<const std::uint8_t> png);
