// Texture entries, texture words and the bitmap's pages: the corner rules
// worked out by hand from the format, every word renumbered and decoded back,
// and each kind of damage reported instead of read.
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Textures.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"
#include "wad/Wad.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Packs a rectangle into the eight bytes of an entry: the page goes low byte first, and the sizes
// are stored less one, so that a height of 256 fits in a byte as 255. The marker before each size
// is 0x00 for a solid patch and 0xFF otherwise.
TWadTexture EntryBytes(int x, int y, int page, int width, int height, bool solid = false) {
    const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
    const std::uint8_t marker = solid ? 0x00 : 0xFF;
    return TWadTexture{{b(x), b(y), b(page & 0xFF), b(page >> 8), marker, b(width - 1), marker, b(height - 1)}};
}

TEST(TextureEntry, ReadsPositionPageAndSizeFromItsEightBytes) {
    // The bytes are written out here rather than built by EntryBytes, so a mistake in that helper
    // cannot hide one in the reader. Page bytes 0x02 0x01 give 2 + 256 = 258, and the stored 31
    // and 15 give 32 by 16.
    const TextureEntry e = ReadTextureEntry(TWadTexture{{10, 20, 0x02, 0x01, 0xFF, 31, 0xFF, 15}});
    EXPECT_EQ(e.X, 10);
    EXPECT_EQ(e.Y, 20);
    EXPECT_EQ(e.Page, 258);
    EXPECT_EQ(e.Width, 32);
    EXPECT_EQ(e.Height, 16);
    EXPECT_FALSE(e.Solid);
    EXPECT_TRUE(e.InsidePage());

    const TextureEntry patch = ReadTextureEntry(TWadTexture{{252, 252, 0, 0, 0x00, 3, 0x00, 3}});
    EXPECT_TRUE(patch.Solid);
    EXPECT_EQ(patch.Width, 4);
    EXPECT_TRUE(patch.InsidePage()) << "252 + 4 reaches the page's edge, not past it";

    // 255 + 2 is 257, one texel past the right edge; in the last case below 1 + 256 passes the
    // bottom edge in the same way.
    EXPECT_FALSE(ReadTextureEntry(EntryBytes(255, 0, 0, 2, 1)).InsidePage());
    EXPECT_TRUE(ReadTextureEntry(EntryBytes(0, 0, 0, 1, 256)).InsidePage()) << "a full-height rectangle from row 0 fits";
    EXPECT_FALSE(ReadTextureEntry(EntryBytes(0, 1, 0, 1, 256)).InsidePage());

    // Corners run from the top left to the top right, bottom right and bottom left. The far edges
    // are position plus size, 10 + 32 = 42 and 20 + 16 = 36, one past the last texel covered.
    const std::array<TexelPoint, 4> c = EntryCorners(e);
    EXPECT_EQ(c, (std::array<TexelPoint, 4>{{{10, 20}, {42, 20}, {42, 36}, {10, 36}}}));
}

// One texture word with the decoding expected of it. The same word means different things for a
// quad and a triangle, so Corners belongs to the input; Fourth is just a filler 0 for triangles.
struct WordCase {
    std::uint16_t Word;
    std::uint8_t Corners;
    std::int32_t Entry;
    bool Mirrored;
    std::array<std::uint8_t, 3> First3; // the rectangle's corner for v0, v1, v2
    std::uint8_t Fourth;                // for v3 of a quad
};

TEST(TextureWord, NamesTheEntryAndTheCornerOfEachVertex) {
    // Worked out from the rules: quads plain or mirrored (0x10000 - word);
    // triangles C[k], C[k+1], C[k+3], mirrored by swapping C0/C1 and C3/C2.
    const WordCase cases[] = {
        {5, 4, 5, false, {0, 1, 2}, 3},
        {0x7FFF, 4, 0x7FFF, false, {0, 1, 2}, 3},
        {0xFFFB, 4, 5, true, {1, 0, 3}, 2},
        {0x8000, 4, 0x8000, true, {1, 0, 3}, 2},
        {0x0005, 3, 5, false, {0, 1, 3}, 0},
        {0x2005, 3, 5, false, {1, 2, 0}, 0},
        {0x4005, 3, 5, false, {2, 3, 1}, 0},
        {0x6005, 3, 5, false, {3, 0, 2}, 0},
        {0x8005, 3, 5, true, {1, 0, 2}, 0},
        {0xE005, 3, 5, true, {2, 1, 3}, 0},
        {0x1FFF, 3, 0x0FFF, false, {0, 1, 3}, 0}, // bit 12 is no part of the entry or the corner code
    };
    // Example for a triangle: 0xE005 has the top bit set, so it is mirrored, and the next two bits
    // give k = 3. That makes C3, C0, C2, which the swap turns into 2, 1, 3; the low 12 bits leave
    // entry 5.
    for (const WordCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << c.Word << std::dec << ", " << int(c.Corners) << " corners");
        const TextureWord w = DecodeTextureWord(c.Word, c.Corners);
        EXPECT_EQ(w.Entry, c.Entry);
        EXPECT_EQ(w.Mirrored, c.Mirrored);
        EXPECT_EQ(w.CornerOf[0], c.First3[0]);
        EXPECT_EQ(w.CornerOf[1], c.First3[1]);
        EXPECT_EQ(w.CornerOf[2], c.First3[2]);
        // A triangle has no fourth vertex, so its CornerOf[3] is left unchecked.
        if (c.Corners == 4) {
            EXPECT_EQ(w.CornerOf[3], c.Fourth);
        }
    }
}

// Runs through all 65536 words for both polygon kinds. The new entries stay within 1 to 0x0FFF
// because every kind of word can name those: a triangle has 12 bits for the entry, and a mirrored
// quad cannot name entry 0.
TEST(TextureWord, RenumberingKeepsCornersAndMirroringForEveryWord) {
    for (const std::uint8_t corners : {std::uint8_t{3}, std::uint8_t{4}})
        for (std::uint32_t word = 0; word <= 0xFFFF; ++word)
            for (const std::int32_t entry : {1, 77, 0x0FFF}) {
                const auto w = static_cast<std::uint16_t>(word);
                const std::optional<std::uint16_t> renumbered = RenumberTextureWord(w, corners, entry);
                // An assertion, not an expectation, since the optional is dereferenced on the next
                // line; it also ends the test at the first bad word instead of reporting
                // thousands.
                ASSERT_TRUE(renumbered) << word << " " << entry;
                const TextureWord before = DecodeTextureWord(w, corners), after = DecodeTextureWord(*renumbered, corners);
                ASSERT_EQ(after.Entry, entry) << word;
                ASSERT_EQ(after.Mirrored, before.Mirrored) << word;
                ASSERT_EQ(after.CornerOf, before.CornerOf) << word;
            }

    // The triangle keeps its top bits 0xE000 and takes the new entry below them; the mirrored quad
    // becomes 0x10000 - 7 = 0xFFF9.
    EXPECT_EQ(RenumberTextureWord(0xE005, 3, 0x123), 0xE123);
    EXPECT_EQ(RenumberTextureWord(0xFFFB, 4, 7), 0xFFF9);
    // Entries no word of that kind can name.
    EXPECT_FALSE(RenumberTextureWord(0x0005, 3, 0x1000));
    // A plain quad word stops at 0x7FFF, since 0x8000 and above read as mirrored.
    EXPECT_FALSE(RenumberTextureWord(0x0005, 4, 0x8000));
    // Mirrored entry 0 would need 0x10000, which does not fit in 16 bits.
    EXPECT_FALSE(RenumberTextureWord(0xFFFB, 4, 0));
    // 0x10000 - 0x8001 is 0x7FFF, which would read as a plain quad. Entry 0x8000 below is the last
    // one possible, and its mirrored word is 0x8000 itself.
    EXPECT_FALSE(RenumberTextureWord(0xFFFB, 4, 0x8001));
    EXPECT_EQ(RenumberTextureWord(0xFFFB, 4, 0x8000), 0x8000);
    EXPECT_FALSE(RenumberTextureWord(5, 4, -1));
}

// A bitmap whose texel (u, v) of the image holds (u, v & 0xFF, v >> 8), `rows` rows and `extra` stray bytes.
TWad BitmapWad(int rows, int extra, std::vector<TWadTexture> table = {}) {
    // Each texel stores its own position, so a test can tell from the bytes read which texel they
    // came from. A row takes 256 * 3 = 768 bytes.
    WadFixture f;
    for (int v = 0; v < rows; ++v)
        for (int u = 0; u < kPageTexels; ++u)
            for (int value : {u, v & 0xFF, v >> 8}) f.TextureBitmap.push_back(static_cast<std::uint8_t>(value));
    f.TextureBitmap.resize(f.TextureBitmap.size() + std::size_t(extra), 0xAB);
    f.Textures = std::move(table);
    return f.Wad();
}

TEST(TexturePages, CountWholeRowsAndAShortLastPage) {
    // 384 rows fill page 0 and half of page 1.
    const TWad wad = BitmapWad(256 + 128, 700);
    const TexturePages pages(wad);
    EXPECT_EQ(pages.Rows(), 384) << "the 700 bytes of a partial row are no row";
    EXPECT_EQ(pages.Count(), 2);
    EXPECT_EQ(pages.RowsOf(0), 256);
    EXPECT_EQ(pages.RowsOf(1), 128);
    // Page numbers outside the bitmap, negative ones included, have 0 rows and are not an error.
    EXPECT_EQ(pages.RowsOf(2), 0);
    EXPECT_EQ(pages.RowsOf(-1), 0);

    EXPECT_TRUE(pages.Holds(1, 0, 0, 256, 128));
    // 1 + 128 passes the 128 rows that page 1 has, although it would fit in a full page.
    EXPECT_FALSE(pages.Holds(1, 0, 1, 256, 128));
    EXPECT_FALSE(pages.Holds(0, 1, 0, 256, 1));
    EXPECT_FALSE(pages.Holds(2, 0, 0, 1, 1));

    // Page 1 starts at image row 256, so its row 100 is row 356, stored as 100 and 1.
    const std::uint8_t* t = pages.Texel(1, 7, 100); // image row 356
    EXPECT_EQ(t[0], 7);
    EXPECT_EQ(t[1], 356 & 0xFF);
    EXPECT_EQ(t[2], 1);

    TWad none;
    EXPECT_EQ(TexturePages(none).Count(), 0);
    // One byte short of a single row, so there is no row and no page.
    const TWad tooShort = BitmapWad(0, 767);
    EXPECT_EQ(TexturePages(tooShort).Count(), 0);
}

TEST(TextureOf, GivesTheCornersOrTheFaultOfEachPolygon) {
    // Two pages, the second short (100 rows).
    const TWad wad = BitmapWad(356, 0,
                               {EntryBytes(16, 32, 0, 8, 4),    // 0: inside page 0
                                EntryBytes(0, 0, 2, 4, 4),      // 1: page 2 has no rows
                                EntryBytes(250, 0, 0, 7, 4),    // 2: leaves the page to the right
                                EntryBytes(0, 90, 1, 4, 16),    // 3: past the rows page 1 has
                                EntryBytes(0, 84, 1, 4, 16)});  // 4: just fits page 1
    const TexturePages pages(wad);
    // Sets just the three fields these cases vary; the rest keep the defaults of MeshPolygon.
    const auto polygon = [](std::uint8_t corners, std::uint16_t word, std::uint8_t attributes = 0) {
        MeshPolygon p;
        p.Corners = corners;
        p.Texture = word;
        p.Attributes = attributes;
        return p;
    };

    const PolygonTexture quad = TextureOf(polygon(4, 0), wad.Textures, pages);
    EXPECT_EQ(quad.Fault, TextureFault::None);
    EXPECT_EQ(quad.Page, 0);
    // Corners are listed by vertex and counted in texels of the page: 16 + 8 = 24 and 32 + 4 = 36.
    EXPECT_EQ(quad.Corners, (std::array<TexelPoint, 4>{{{16, 32}, {24, 32}, {24, 36}, {16, 36}}}));
    EXPECT_FALSE(quad.Blended);

    const PolygonTexture mirrored = TextureOf(polygon(4, 0xFFFC, 1), wad.Textures, pages); // entry 4, mirrored
    EXPECT_EQ(mirrored.Fault, TextureFault::None);
    EXPECT_EQ(mirrored.Entry, 4);
    EXPECT_TRUE(mirrored.Mirrored);
    EXPECT_TRUE(mirrored.Blended);
    EXPECT_EQ(mirrored.Page, 1);
    // Mirroring swaps left and right, so v0 gets the top right corner (4, 84). The rows are those
    // of page 1, not of the whole image, and 84 + 16 = 100 just reaches its end.
    EXPECT_EQ(mirrored.Corners, (std::array<TexelPoint, 4>{{{4, 84}, {0, 84}, {0, 100}, {4, 100}}}));

    // k = 2 picks C2, C3 and C1 of entry 0.
    const PolygonTexture triangle = TextureOf(polygon(3, 0x4000), wad.Textures, pages); // k = 2
    EXPECT_EQ(triangle.Corners[0], (TexelPoint{24, 36}));
    EXPECT_EQ(triangle.Corners[1], (TexelPoint{16, 36}));
    EXPECT_EQ(triangle.Corners[2], (TexelPoint{24, 32}));

    // The table has five entries, so 5 is the first one past it, and 0xFFFF - 5 = 0xFFFA is
    // mirrored entry 6. Word 0x6002 is a triangle on entry 2, where 250 + 7 = 257 leaves the page;
    // entry 3 ends at row 106 of the 100 on page 1.
    const struct {
        MeshPolygon Polygon;
        TextureFault Fault;
    } faults[] = {
        {polygon(4, 5), TextureFault::EntryPastTable},
        {polygon(4, 0xFFFF - 5), TextureFault::EntryPastTable}, // mirrored entry 6
        {polygon(3, 0x0FFF), TextureFault::EntryPastTable},
        {polygon(4, 1), TextureFault::PagePastBitmap},
        {polygon(3, 0x6002), TextureFault::OutsidePage},
        {polygon(4, 3), TextureFault::OutsidePage},
    };
    for (const auto& c : faults) {
        SCOPED_TRACE(testing::Message() << "word " << c.Polygon.Texture);
        const PolygonTexture t = TextureOf(c.Polygon, wad.Textures, pages);
        EXPECT_EQ(t.Fault, c.Fault);
        // Each fault must also have a text to show.
        EXPECT_STRNE(TextureFaultText(t.Fault), "");
    }
}

TEST(TextureOf, EveryPolygonOfTut1NamesARectangleInsideTheBitmap) {
    SKIP_WITHOUT_TUT1();
    const TWad wad = LoadedWad(Tut1WadPath());
    ASSERT_TRUE(HasTextureFacts(wad));
    const TexturePages pages(wad);
    EXPECT_EQ(pages.Count(), 11);
    EXPECT_EQ(pages.RowsOf(10), 256);
    std::size_t polygons = 0;
    const std::vector<std::uint8_t>& data = wad.MeshData;
    for (std::size_t pointer = 0; pointer < wad.MeshPointers.size(); ++pointer) {
        // Goes by pointer, so a mesh named by several pointers is decoded and counted once for
        // each.
        const DecodedMesh mesh = DecodeMesh(data, wad.MeshPointers[pointer]);
        for (const MeshPolygon& p : mesh.Polygons) {
            const PolygonTexture t = TextureOf(p, wad.Textures, pages);
            ASSERT_EQ(t.Fault, TextureFault::None) << "mesh pointer " << pointer << ", word " << p.Texture;
            ++polygons;
        }
    }
    // Without this the test would also pass if no mesh gave any polygons.
    EXPECT_GT(polygons, 1000u);
}

} // namespace
