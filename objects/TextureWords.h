#pragma once
// Which texture entry a polygon's texture word names, and the word that names
// another entry with every other bit kept. A triangle keeps its entry in bits
// 0-11 (the corner code and the mirror bit above it); a quad's word below
// 0x8000 is the entry itself, and a word from 0x8000 up is a quad mirrored
// left to right naming entry 0x10000 - word, so it names 1 to 32,768 and
// never entry 0.
#include "pose/MeshDecode.h"
#include "wad/WadRecords.h"

#include <cstdint>
#include <optional>

inline constexpr std::uint32_t kTriangleEntryLimit = 4096;   // entries a triangle can name: 12 bits
inline constexpr std::uint32_t kQuadEntryLimit = 0x8000;     // a plain quad names 0 to 32,767
inline constexpr std::uint32_t kMirroredQuadEntryMax = 0x8000; // a mirrored quad names 1 to 32,768

struct PolygonTextureUse {
    std::uint32_t Entry = 0;
    bool Triangle = false;
    bool MirroredQuad = false;
};

PolygonTextureUse TextureUseOf(const MeshPolygon& polygon);

// The polygon's word naming `entry` instead, or nothing when the polygon's
// kind cannot name that entry (see the limits above).
std::optional<std::uint16_t> TextureWordNaming(const MeshPolygon& polygon, std::uint32_t entry);

// A texture entry's page: bytes 2-3, unsigned little-endian.
std::uint16_t EntryPage(const TWadTexture& entry);
void SetEntryPage(TWadTexture& entry, std::uint16_t page);

// A page of the texture bitmap: 256 x 256 texels of three bytes.
inline constexpr std::uint32_t kTexturePageBytes = 256 * 256 * 3;
