#pragma once
// What the texture bytes of a version-129 WAD mean: the bitmap as pages of
// 256 x 256 texels, the texture table's entries as rectangles on a page, and
// the texture each polygon names through its texture word. Everything is
// bounds-checked: a polygon whose entry is past the table, whose page is past
// the bitmap or whose rectangle leaves its page gets a fault instead of
// corners, and TexturePages never reads outside the bitmap.
//
// The bitmap is one image 256 texels wide and TextureSize / 768 rows tall,
// stored row after row, top row first, 3 bytes (R, G, B) a texel, no header,
// no palette; page p is rows 256p to 256p + 255 (the last page may be short
// when TextureSize is not a whole number of pages). Texels (255, 0, 255) are
// see-through.
//
// Corners of an entry's rectangle lie on texel edges: C0 top-left (x, y),
// C1 top-right (x + W, y), C2 bottom-right (x + W, y + H), C3 bottom-left
// (x, y + H); a corner's UV within its page is (u / 256, v / 256).
#include <array>
#include <cstdint>
#include <optional>
#include <span>

struct TWad;
struct TWadTexture;
struct MeshPolygon;

inline constexpr std::int32_t kTexturedVersion = 129;    // the version these facts hold for
inline constexpr std::int32_t kPageTexels = 256;         // a page is this many texels wide and tall
inline constexpr std::int64_t kTextureRowBytes = 3 * kPageTexels;
inline constexpr std::int64_t kTexturePageBytes = kTextureRowBytes * kPageTexels; // 196,608

// Whether the texture facts hold for the record (its version is 129). For
// another version the preview draws flat-shaded and the texture checks do not run.
bool HasTextureFacts(const TWad& wad);

// One entry of the texture table (TWadTexture, 8 bytes): byte 0 x, byte 1 y,
// bytes 2-3 the page, byte 5 + 1 the width and byte 7 + 1 the height.
struct TextureEntry {
    std::uint8_t X = 0, Y = 0;    // top-left texel within the page
    std::uint16_t Page = 0;
    std::uint16_t Width = 1, Height = 1; // 1 to 256 texels
    bool Solid = false;           // bytes 4 and 6 are 0: a 4 x 4 solid-colour patch

    bool InsidePage() const { return X + Width <= kPageTexels && Y + Height <= kPageTexels; }
};
TextureEntry ReadTextureEntry(const TWadTexture& bytes);

// A corner on a page, in texels from its top-left edge (0 to 511 for a
// rectangle that leaves its page; at most 256 for one inside it).
struct TexelPoint {
    std::uint16_t U = 0, V = 0;
    friend bool operator==(TexelPoint, TexelPoint) = default;
};
// C0, C1, C2, C3 of the entry's rectangle.
std::array<TexelPoint, 4> EntryCorners(const TextureEntry& entry);

// A polygon's texture word decoded, before the entry is looked up. Quads:
// word < 0x8000 names entry word with v0..v3 on C0..C3; word >= 0x8000 is
// mirrored left-right, entry 0x10000 - word, v0..v3 on C1, C0, C3, C2.
// Triangles: entry word & 0x0FFF, corner code k in bits 13-14, bit 15
// mirrored; v0, v1, v2 on C[k], C[(k+1) mod 4], C[(k+3) mod 4] (v0 is the
// right-angle corner), with C0<->C1 and C3<->C2 swapped when mirrored.
struct TextureWord {
    std::int32_t Entry = 0;
    bool Mirrored = false;
    std::array<std::uint8_t, 4> CornerOf{}; // per polygon vertex: which C of the rectangle
};
TextureWord DecodeTextureWord(std::uint16_t word, std::uint8_t polygonCorners);
// The same word naming `entry` instead, its corner code and mirroring kept
// (for moving entries in the table); empty when `entry` has no such word
// (above 0x0FFF for a triangle; above 0x7FFF, or 0 mirrored, for a quad).
std::optional<std::uint16_t> RenumberTextureWord(std::uint16_t word, std::uint8_t polygonCorners, std::int32_t entry);

// The bitmap as pages. A view: the record (or the copy) must outlive it and keep its bitmap.
class TexturePages {
public:
    explicit TexturePages(const TWad& wad);
    // Over a copy of a bitmap (TextureSize bytes), which must outlive the view.
    explicit TexturePages(std::span<const std::uint8_t> bitmap);
    TexturePages() = default;

    // Whole 768-byte rows of the bitmap; bytes of a partial last row are never read.
    std::int32_t Rows() const { return Rows_; }
    // Pages that hold at least one row; the last may hold fewer than 256.
    std::int32_t Count() const { return (Rows_ + kPageTexels - 1) / kPageTexels; }
    std::int32_t RowsOf(std::int64_t page) const;

    // Whether the texels [x, x + w) x [y, y + h) of `page` all lie in the bitmap.
    bool Holds(std::int64_t page, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) const;
    // The R, G, B bytes of texel (u, v) of `page`; the caller has checked it
    // with Holds (an assertion guards it).
    const std::uint8_t* Texel(std::int64_t page, std::int64_t u, std::int64_t v) const;

private:
    const std::uint8_t* Bitmap_ = nullptr;
    std::int32_t Rows_ = 0;
};

inline bool IsSeeThrough(const std::uint8_t* rgb) { return rgb[0] == 255 && rgb[1] == 0 && rgb[2] == 255; }

enum class TextureFault : std::uint8_t {
    None,
    EntryPastTable, // the word names an entry past the texture table
    PagePastBitmap, // the entry's page holds no row of the bitmap
    OutsidePage,    // the entry's rectangle leaves its page (or the rows the bitmap has of it)
};
// "its entry is past the texture table" and the like; empty for None.
const char* TextureFaultText(TextureFault fault);

// The texture of one decoded polygon. With no fault, every corner lies on
// the rectangle's edges and every texel of the rectangle is in the bitmap.
struct PolygonTexture {
    std::int32_t Entry = 0;               // as the word names it, also when past the table
    std::uint16_t Page = 0;               // 0 when EntryPastTable
    std::array<TexelPoint, 4> Corners{};  // per polygon vertex; the first 3 for a triangle
    TextureEntry Rectangle;               // the entry (default when EntryPastTable)
    bool Mirrored = false;
    bool Blended = false;                 // attribute bit 0: semi-transparent, drawn after the opaque
    TextureFault Fault = TextureFault::None;
};
PolygonTexture TextureOf(const MeshPolygon& polygon, std::span<const TWadTexture> table, const TexturePages& pages);
