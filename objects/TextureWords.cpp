#include "TextureWords.h"

#include "wad/WadRecords.h"

namespace {
constexpr std::uint16_t kTriangleEntryBits = 0x0FFF;
} // namespace

PolygonTextureUse TextureUseOf(const MeshPolygon& polygon) {
    if (polygon.Corners == 3) return {std::uint32_t(polygon.Texture & kTriangleEntryBits), true, false};
    if (polygon.Texture < kQuadEntryLimit) return {polygon.Texture, false, false};
    return {0x10000u - polygon.Texture, false, true};
}

std::optional<std::uint16_t> TextureWordNaming(const MeshPolygon& polygon, std::uint32_t entry) {
    const PolygonTextureUse use = TextureUseOf(polygon);
    if (use.Triangle) {
        if (entry >= kTriangleEntryLimit) return std::nullopt;
        return std::uint16_t((polygon.Texture & ~kTriangleEntryBits) | entry);
    }
    if (!use.MirroredQuad) {
        if (entry >= kQuadEntryLimit) return std::nullopt;
        return std::uint16_t(entry);
    }
    if (entry == 0 || entry > kMirroredQuadEntryMax) return std::nullopt;
    return std::uint16_t(0x10000u - entry);
}

std::uint16_t EntryPage(const TWadTexture& entry) {
    return std::uint16_t(entry.Bytes[2] | (entry.Bytes[3] << 8));
}

void SetEntryPage(TWadTexture& entry, std::uint16_t page) {
    entry.Bytes[2] = std::uint8_t(page & 0xFF);
    entry.Bytes[3] = std::uint8_t(page >> 8);
}
