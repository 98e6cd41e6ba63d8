/*
 * Reads from a polygon's texture word which entry it names, and writes an entry's page number.
 */
#include "TextureWords.h"

PolygonTextureUse TextureUseOf(const MeshPolygon& polygon) {
    const TextureWord word = DecodeTextureWord(polygon.Texture, polygon.Corners);
    const bool triangle = polygon.Corners == 3;
    // A triangle never counts as mirrored here.
    return {std::uint32_t(word.Entry), triangle, !triangle && word.Mirrored};
}

void SetEntryPage(TWadTexture& entry, std::uint16_t page) {
    entry.Bytes[2] = std::uint8_t(page & 0xFF);
    entry.Bytes[3] = std::uint8_t(page >> 8);
}
