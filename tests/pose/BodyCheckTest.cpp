// The checks of meshes and textures on a small clean WAD (one page, two
// entries, two meshes) damaged one way per case: each finding with its
// severity, record, index, field and file offset, and nothing on the clean one.
#include "pose/BodyCheck.h"
#include "pose/Textures.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"
#include "wad/Wad.h"
#include "wad/WadOffsets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Low byte first, as the WAD's words lie. The masks also let 0xE001 and negative numbers through
// unchanged as bit patterns.
void U16(std::vector<std::uint8_t>& b, int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// A mesh of four vertices, no normals, a quad and a triangle naming `quadWord`
// and `triangleWord`: 40 bytes to the polygons, a quad of 14 and a triangle of
// 12, padded to 68. The quad's texture word is at byte 50 of the mesh, the
// triangle's (which starts at byte 54) at byte 62.
std::vector<std::uint8_t> Mesh(int quadWord, int triangleWord) {
    // The byte positions in this mesh are used as bare numbers by the cases below, so a field
    // added or removed here moves every one of them.
    std::vector<std::uint8_t> b;
    // In order: centre (0, 0, 0), radius 100 as two words with the low one first, vertex count 4,
    // four vertices of three words, normal count 0 and polygon count 2. That makes 20 words, so
    // the first polygon starts at byte 40.
    for (int v : {0, 0, 0, 100, 0, 4, 0, 0, 0, 100, 0, 0, 100, 100, 0, 0, 100, 0, 0, 2}) U16(b, v);
    for (int v : {9, 0, 1, 2, 3, quadWord}) U16(b, v);
    U16(b, 0);
    for (int v : {8, 0, 1, 2, triangleWord}) U16(b, v);
    U16(b, 0);
    // The triangle ends at byte 66. The decoder rounds a mesh's end up to a multiple of four, so
    // without this word the second mesh would not start at 68.
    U16(b, 0); // padding to four bytes
    return b;
}

// Builds the eight bytes of one texture entry. The page is a word at byte 2, low byte first; width
// and height are stored less one at bytes 5 and 7, so a width of 32 is written as 31. The cases
// point at these bytes: 8 + 5 is the width of entry 1.
TWadTexture Entry(int x, int y, int page, int width, int height) {
    const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
    return TWadTexture{{b(x), b(y), b(page & 0xFF), b(page >> 8), 0xFF, b(width - 1), 0xFF, b(height - 1)}};
}

// Entries 0 and 1 on page 0, used by mesh 0 (at byte 0) and mesh 1 (at byte 68).
WadFixture Clean() {
    // Each polygon names a valid entry, both entries and the only page are in use, and the two
    // pointers are the starts of the two meshes. Any of these left out would bring a finding on
    // the undamaged WAD and mix it with those of the cases.
    WadFixture f;
    f.TextureBitmap.assign(std::size_t(kTexturePageBytes), 0x40);
    f.Textures = {Entry(0, 0, 0, 16, 16), Entry(16, 0, 0, 32, 8)};
    f.MeshData = Mesh(0, 1);
    // The low bits of 0xE001 still name entry 1; the high bits must not be taken as part of the
    // entry's number.
    const std::vector<std::uint8_t> second = Mesh(1, 0xE001); // mirrored, corner code 3
    f.MeshData.insert(f.MeshData.end(), second.begin(), second.end());
    f.MeshPointers = {0, 68};
    return f;
}

// One way to damage the clean WAD and the finding it must bring. Index is -1 where the finding
// concerns the whole WAD and not one record.
struct Case {
    const char* Name;
    std::function<void(WadFixture&)> Damage;
    WadSeverity Severity;
    const char* Record;
    std::int64_t Index;
    const char* Field;
    // Where the value lies: a section and a byte offset into its elements, or the count field of a section.
    WadSection Section;
    // Counted from the section's first element, after its count field: 8 + 2 in Textures is the
    // page word of entry 1, as an entry takes 8 bytes.
    std::int64_t Byte; // -1: the section's count field
    const char* Text;
};

// Byte positions in mesh 1 are written as 68 plus the position in the mesh. The mirrored
// triangle's word at 68 + 62 has only its low byte changed, so 0xE001 becomes 0xE007 and names
// entry 7 with its high bits kept.
const Case kCases[] = {
    {"BitmapNotWholeRows", [](WadFixture& f) { f.TextureBitmap.resize(f.TextureBitmap.size() + 5); },
     WadSeverity::Error, "WAD", -1, "TextureSize", WadSection::TextureBitmap, -1, "5 bytes are left over"},
    {"BitmapNotWholePages", [](WadFixture& f) { f.TextureBitmap.resize(f.TextureBitmap.size() + 32 * 768); },
     WadSeverity::Warning, "WAD", -1, "TextureSize", WadSection::TextureBitmap, -1, "the last page has 32 of its 256 rows"},
    {"PagePastTheBitmap", [](WadFixture& f) { f.Textures[1] = Entry(16, 0, 1, 32, 8); },
     WadSeverity::Error, "Texture", 1, "Page", WadSection::Textures, 8 + 2, "past the last page of the bitmap (1 pages)"},
    {"RectanglePastTheRightEdge", [](WadFixture& f) { f.Textures[1] = Entry(240, 0, 0, 32, 8); },
     WadSeverity::Error, "Texture", 1, "Width", WadSection::Textures, 8 + 5, "X 240 + Width 32 runs past the right edge"},
    {"RectanglePastTheBottom", [](WadFixture& f) { f.Textures[0] = Entry(0, 250, 0, 16, 16); },
     WadSeverity::Error, "Texture", 0, "Height", WadSection::Textures, 7, "Y 250 + Height 16 runs past the bottom of page 0"},
    {"RectanglePastTheRowsOfAShortPage",
     [](WadFixture& f) {
         // Adds a second page with only 32 rows of 768 bytes.
         f.TextureBitmap.resize(f.TextureBitmap.size() + 32 * 768);
         // Rows 20 to 35 would fit a full page of 256 rows, but not the 32 rows of page 1, so the
         // limit has to come from the page's own height.
         f.Textures[1] = Entry(0, 20, 1, 16, 16);
     },
     WadSeverity::Error, "Texture", 1, "Height", WadSection::Textures, 8 + 7, "(32 rows)"},
    {"QuadNamesAnEntryPastTheTable", [](WadFixture& f) { f.MeshData[50] = 2; },
     WadSeverity::Error, "Mesh", 0, "Texture", WadSection::MeshData, 50, "names texture entry 2, past the texture table"},
    {"MirroredTriangleNamesAnEntryPastTheTable", [](WadFixture& f) { f.MeshData[68 + 62] = 0x07; },
     WadSeverity::Error, "Mesh", 1, "Texture", WadSection::MeshData, 68 + 62, "a triangle at byte 122 of MeshData"},
    {"PointerBeforeMeshData", [](WadFixture& f) { f.MeshPointers[1] = -4; },
     WadSeverity::Error, "MeshPointer", 1, "", WadSection::MeshPointers, 4, "outside MeshData (136 bytes)"},
    {"PointerPastMeshData", [](WadFixture& f) { f.MeshPointers[1] = 136; },
     WadSeverity::Error, "MeshPointer", 1, "", WadSection::MeshPointers, 4, "points to byte 136, outside MeshData"},
    {"PointerInsideAMesh", [](WadFixture& f) { f.MeshPointers.push_back(20); },
     WadSeverity::Error, "MeshPointer", 2, "", WadSection::MeshPointers, 8, "inside the mesh that starts at byte 0"},
    {"PointerAtAMeshThatDoesNotDecode", [](WadFixture& f) { f.MeshData[68 + 40] = 7; }, // the quad's shape word
     WadSeverity::Error, "MeshPointer", 1, "", WadSection::MeshPointers, 4, "the mesh at byte 68 does not decode"},
    {"EntryNoPolygonUses", [](WadFixture& f) { f.Textures.push_back(Entry(0, 64, 0, 8, 8)); },
     WadSeverity::Note, "Texture", 2, "", WadSection::Textures, 16, "1 of the 3 texture entries is used by no polygon (8 bytes): 2"},
    {"PageNoPolygonUses", [](WadFixture& f) { f.TextureBitmap.resize(2 * f.TextureBitmap.size()); },
     WadSeverity::Note, "TexturePage", 1, "", WadSection::TextureBitmap, kTexturePageBytes,
     "no polygon uses texture page 1 (196608 bytes)"},
};

class BodyCheckCase : public testing::TestWithParam<Case> {};

// Damages a fresh clean WAD, runs the check and looks for the expected finding among all that come
// back. Other findings may stand beside it: the short page of RectanglePastTheRowsOfAShortPage
// also brings the warning that BitmapNotWholePages expects.
TEST_P(BodyCheckCase, IsReportedWithItsPlaceInTheFile) {
    const Case& c = GetParam();
    WadFixture f = Clean();
    c.Damage(f);
    const TWad wad = f.Wad();
    const TWadOffsets offsets(wad);
    // The count field is four bytes long and the elements follow it, hence the 4. For byte 50 of
    // MeshData the expected offset is the place of its count + 4 + 50.
    const std::uint64_t offset = c.Byte < 0 ? offsets.Count(c.Section) : offsets.Count(c.Section) + 4 + std::uint64_t(c.Byte);
    const std::vector<WadFinding> findings = CheckBodies(wad);
    // Offset and text are left out of the match, so that a wrong one fails by its own expectation
    // below and not as a missing finding.
    const auto found = std::find_if(findings.begin(), findings.end(), [&](const WadFinding& x) {
        return x.Severity == c.Severity && x.Record == c.Record && x.Index == c.Index && x.Field == c.Field;
    });
    std::string all;
    for (const WadFinding& x : findings) all += FormatFinding(x) + "\n";
    // Has to stop the test here, because the lines below dereference found.
    ASSERT_NE(found, findings.end()) << all;
    EXPECT_EQ(found->Offset, offset) << all;
    EXPECT_THAT(found->Text, HasSubstr(c.Text));
    EXPECT_FALSE(found->BlocksOutline || found->BlocksRebuild) << "the outline and the rebuild keep meshes and textures opaque";
    // Ordered by place in the file, not by severity or kind; findings at the same offset may come
    // in either order.
    EXPECT_TRUE(std::is_sorted(findings.begin(), findings.end(),
                               [](const WadFinding& a, const WadFinding& b) { return a.Offset < b.Offset; }))
        << all;
}

// The case names become test names, so they must be unique and hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(Findings, BodyCheckCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.Name); });

TEST(CheckBodies, FindsNothingOnACleanWad) {
    const std::vector<WadFinding> findings = CheckBodies(Clean().Wad());
    for (const WadFinding& x : findings) ADD_FAILURE() << FormatFinding(x);
}

// Page 9 does not exist in a bitmap of one page, yet with version 130 it must bring nothing. The
// added pointer to byte 20, inside mesh 0, is still reported, which shows that the mesh check did
// run.
TEST(CheckBodies, LeavesTexturesAloneForAnotherVersionButNotTheMeshPointers) {
    WadFixture f = Clean();
    f.Version = 130;
    f.Textures[1] = Entry(16, 0, 9, 32, 8);
    f.MeshPointers.push_back(20);
    const std::vector<WadFinding> findings = CheckBodies(f.Wad());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Record, "MeshPointer");
}

// The combined list must hold as many findings as the two checks give apart, with those of the
// bodies last. Entry 1 on the absent page 1 supplies a body finding to end on.
TEST(CheckBodies, AfterTheRulesInOneList) {
    WadFixture f = Clean();
    f.Textures[1] = Entry(16, 0, 1, 32, 8);
    const TWad wad = f.Wad();
    const std::vector<WadFinding> rules = CheckWad(wad), all = CheckWadAndBodies(wad);
    ASSERT_EQ(all.size(), rules.size() + CheckBodies(wad).size());
    EXPECT_EQ(all.back().Record, "Texture");
}

// Notes are let through, since unused entries or pages are no damage; a warning or an error fails
// with its full text.
TEST(CheckBodies, Tut1HasNoDamagedMeshOrTexture) {
    SKIP_WITHOUT_TUT1();
    for (const WadFinding& x : CheckBodies(LoadedWad(Tut1WadPath())))
        EXPECT_EQ(x.Severity, WadSeverity::Note) << FormatFinding(x);
}

} // namespace
