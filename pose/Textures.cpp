/*
 * Turns raw texture-table bytes and a polygon's packed texture word into texel corners, and checks
 * them against the bitmap. TextureOf ties the steps together: it decodes the word, reads the table
 * entry, assigns rectangle corners to polygon vertices, then asks TexturePages whether the
 * rectangle lies in the bitmap. RenumberTextureWord goes the other way, putting a new entry number
 * into an existing word. TexturePages owns nothing and points into the caller's bytes.
 */
#include "Textures.h"

#include "MeshDecode.h"

#include "wad/Endian.h"
#include "wad/Wad.h"

#include <cassert>

bool HasTextureFacts(const TWad& wad) { return wad.Version == kTexturedVersion; }

TextureEntry ReadTextureEntry(const TWadTexture& bytes) {
    const std::uint8_t* b = bytes.Bytes;
    TextureEntry e;
    e.X = b[0];
    e.Y = b[1];
    e.Page = LoadLittle<std::uint16_t>(b + 2);
    // The byte holds the size less one, so 0 means 1 texel and 255 means 256; the sum is made in
    // int and does not wrap.
    e.Width = std::uint16_t(b[5] + 1);
    e.Height = std::uint16_t(b[7] + 1);
    e.Solid = b[4] == 0 && b[6] == 0;
    return e;
}

std::array<TexelPoint, 4> EntryCorners(const TextureEntry& e) {
    const auto x0 = std::uint16_t(e.X), y0 = std::uint16_t(e.Y);
    // The far corner can reach 255 + 256 = 511, so corners need 16 bits.
    const auto x1 = std::uint16_t(e.X + e.Width), y1 = std::uint16_t(e.Y + e.Height);
    return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

namespace {

constexpr std::uint16_t kMirroredQuad = 0x8000;
constexpr std::uint16_t kTriangleEntryMask = 0x0FFF;
constexpr std::uint16_t kTriangleMirrored = 0x8000;
constexpr int kTriangleCornerShift = 13;
// Mirroring left-right swaps C0 with C1 and C3 with C2.
constexpr std::array<std::uint8_t, 4> kMirror{1, 0, 3, 2};

} // namespace

TextureWord DecodeTextureWord(std::uint16_t word, std::uint8_t polygonCorners) {
    TextureWord out;
    if (polygonCorners == 4) {
        out.Mirrored = word >= kMirroredQuad;
        // Counts down from the top: 0xFFFF is mirrored entry 1 and 0x8000 is mirrored entry 32768,
        // so entry 0 has no mirrored form.
        out.Entry = out.Mirrored ? 0x10000 - word : word;
        for (std::uint8_t i = 0; i < 4; ++i) out.CornerOf[i] = out.Mirrored ? kMirror[i] : i;
        return out;
    }
    out.Entry = word & kTriangleEntryMask;
    out.Mirrored = (word & kTriangleMirrored) != 0;
    const int k = (word >> kTriangleCornerShift) & 3;
    // Adding 3 modulo 4 steps one corner back: k = 2 gives C2, C3, C1, and mirroring turns those
    // into C3, C2, C0.
    const std::array<std::uint8_t, 3> plain{std::uint8_t(k), std::uint8_t((k + 1) % 4), std::uint8_t((k + 3) % 4)};
    for (std::size_t i = 0; i < 3; ++i) out.CornerOf[i] = out.Mirrored ? kMirror[plain[i]] : plain[i];
    // Gives the unused fourth slot a valid corner, as TextureOf fills four corners for triangles
    // too.
    out.CornerOf[3] = out.CornerOf[0];
    return out;
}

std::optional<std::uint16_t> RenumberTextureWord(std::uint16_t word, std::uint8_t polygonCorners, std::int32_t entry) {
    if (entry < 0) return std::nullopt;
    if (polygonCorners == 4) {
        if (word < kMirroredQuad) {
            if (entry >= kMirroredQuad) return std::nullopt;
            return std::uint16_t(entry);
        }
        // Entry 0 would wrap to word 0, and an entry above 0x8000 would give a word below 0x8000;
        // both would read back as unmirrored.
        if (entry == 0 || entry > kMirroredQuad) return std::nullopt;
        return std::uint16_t(0x10000 - entry);
    }
    if (entry > kTriangleEntryMask) return std::nullopt;
    return std::uint16_t((word & ~kTriangleEntryMask) | entry);
}

TexturePages::TexturePages(const TWad& wad)
    : TexturePages(std::span<const std::uint8_t>(wad.TextureBitmap.get(),
                                                 wad.TextureBitmap && wad.TextureSize > 0 ? std::size_t(wad.TextureSize) : 0)) {}

TexturePages::TexturePages(std::span<const std::uint8_t> bitmap)
    : Bitmap_(bitmap.data()), Rows_(std::int32_t(std::int64_t(bitmap.size()) / kTextureRowBytes)) {}

std::int32_t TexturePages::RowsOf(std::int64_t page) const {
    if (page < 0 || page >= Count()) return 0;
    // With 300 rows, page 0 has 256 and page 1 has the remaining 44.
    const std::int64_t left = std::int64_t(Rows_) - page * kPageTexels;
    return std::int32_t(left < kPageTexels ? left : kPageTexels);
}

bool TexturePages::Holds(std::int64_t page, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) const {
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= kPageTexels && y + h <= RowsOf(page);
}

const std::uint8_t* TexturePages::Texel(std::int64_t page, std::int64_t u, std::int64_t v) const {
    assert(Holds(page, u, v, 1, 1));
    return Bitmap_ + ((page * kPageTexels + v) * kPageTexels + u) * 3;
}

const char* TextureFaultText(TextureFault fault) {
    switch (fault) {
    case TextureFault::None: return "";
    case TextureFault::EntryPastTable: return "its entry is past the texture table";
    case TextureFault::PagePastBitmap: return "its entry's page is past the texture bitmap";
    case TextureFault::OutsidePage: return "its entry's rectangle leaves its page";
    }
    return "";
}

PolygonTexture TextureOf(const MeshPolygon& polygon, std::span<const TWadTexture> table, const TexturePages& pages) {
    const TextureWord word = DecodeTextureWord(polygon.Texture, polygon.Corners);
    PolygonTexture out;
    out.Entry = word.Entry;
    out.Mirrored = word.Mirrored;
    out.Blended = (polygon.Attributes & 1) != 0;
    if (std::size_t(word.Entry) >= table.size()) {
        out.Fault = TextureFault::EntryPastTable;
        return out;
    }
    out.Rectangle = ReadTextureEntry(table[std::size_t(word.Entry)]);
    out.Page = out.Rectangle.Page;
    const std::array<TexelPoint, 4> c = EntryCorners(out.Rectangle);
    for (std::size_t i = 0; i < 4; ++i) out.Corners[i] = c[word.CornerOf[i]];
    const TextureEntry& r = out.Rectangle;
    // Tested first because Holds fails for a missing page as well, which would hide the more exact
    // fault. Corners are already filled in here, so a caller must look at Fault before using them.
    if (pages.RowsOf(r.Page) == 0) out.Fault = TextureFault::PagePastBitmap;
    else if (!pages.Holds(r.Page, r.X, r.Y, r.Width, r.Height)) out.Fault = TextureFault::OutsidePage;
    return out;
}
