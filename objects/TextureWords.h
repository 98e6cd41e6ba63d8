#pragma once
// How an object's polygons use the texture table, on top of the texture
// facts of pose/Textures.h: which entry a polygon names and whether it is a
// triangle (which reaches only entries below 4096) or a mirrored quad
// (which cannot name entry 0), and the one write the mover makes into an
// entry, its page.
#include "pose/MeshDecode.h"
#include "pose/Textures.h"
#include "wad/WadRecords.h"

#include <cstdint>

struct PolygonTextureUse {
    std::uint32_t Entry = 0;
    bool Triangle = false;
    bool MirroredQuad = false;
};

PolygonTextureUse TextureUseOf(const MeshPolygon& polygon);

// Sets bytes 2-3, the entry's page (unsigned little-endian).
void SetEntryPage(TWadTexture& entry, std::uint16_t page);
