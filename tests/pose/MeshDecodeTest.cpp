// Decoding meshes from MeshData: a hand-made mesh read field by field, and
// damaged ones refused with their reason, never read past.
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Little-endian bytes of a mesh, written field by field.
struct MeshBytes {
    std::vector<std::uint8_t> bytes;
    // Returns the object so that fields can be chained in file order. A negative number is written
    // in two's complement: -2 gives FE FF.
    MeshBytes& U16(int v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        return *this;
    }
    // Goes through the unsigned type so that the shift brings in no sign bits, then writes the low
    // word first: 70000 is 0x00011170 and gives 70 11 01 00.
    MeshBytes& I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return U16(int(u & 0xFFFF)).U16(int(u >> 16));
    }
    MeshBytes& U8(int v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Fills up to a multiple of four counted from the start of the buffer, not of the mesh, so a
    // mesh appended at an unaligned place would be padded differently. Adds nothing when the size
    // already fits.
    MeshBytes& Pad() {
        while (bytes.size() % 4) bytes.push_back(0);
        return *this;
    }
};

// Sphere, four vertices, four normals, a triangle and a quad: 90 bytes, 92 padded.
MeshBytes HandMadeMesh() {
    // The numbers are chosen so that a field read from the wrong place shows. RefusesDamagedMeshes
    // patches this mesh by byte offset, so a change of layout here must be carried over there.
    MeshBytes m;
    m.U16(1).U16(-2).U16(3).I32(70000);
    m.U16(4).U16(0).U16(0).U16(0).U16(100).U16(0).U16(0).U16(0).U16(100).U16(0).U16(0).U16(0).U16(-100);
    m.U16(4);
    // Counts upwards, so normal n is (3n, 3n + 1, 3n + 2): the X of normal 1 is 3 and the Z of
    // normal 3 is 11.
    for (int i = 0; i < 12; ++i) m.U16(i);
    m.U16(2);
    // Shape 8, three vertices, texture 5, then the attributes as a single byte and one more byte,
    // 12 in all. The quad below has one more vertex word and takes 14.
    m.U16(8).U16(0).U16(1).U16(2).U16(5).U8(1).U8(0);
    m.U16(9).U16(0).U16(1).U16(2).U16(3).U16(6).U8(2).U8(0);
    return m;
}

// The mesh lies between other bytes, so the test also shows that decoding starts at the given
// offset and that At, TextureAt and End count from the start of MeshData, not of the mesh.
TEST(DecodeMesh, ReadsEveryFieldOfAHandMadeMesh) {
    MeshBytes data;
    data.I32(-1); // another mesh's last bytes before it
    const std::vector<std::uint8_t> mesh = HandMadeMesh().bytes;
    ASSERT_EQ(mesh.size(), 90u);
    data.bytes.insert(data.bytes.end(), mesh.begin(), mesh.end());
    // 4 + 90 bytes are padded to 96. The four bytes after that keep the mesh's end apart from the
    // end of the data, so End cannot pass by simply being the size.
    data.Pad().I32(0);

    const DecodedMesh m = DecodeMesh(data.bytes, 4);
    EXPECT_EQ(m.Centre, (std::array<std::int16_t, 3>{1, -2, 3}));
    EXPECT_EQ(m.Radius, 70000);
    ASSERT_EQ(m.Vertices.size(), 4u);
    EXPECT_EQ(m.Vertices[1].X, 100);
    EXPECT_EQ(m.Vertices[3].Z, -100);
    EXPECT_EQ(m.NormalCount, 4);
    EXPECT_FALSE(m.Shaded);
    ASSERT_EQ(m.Normals.size(), 4u);
    EXPECT_EQ(m.Normals[1].X, 3);
    EXPECT_EQ(m.Normals[3].Z, 11);
    EXPECT_TRUE(m.Shades.empty());
    ASSERT_EQ(m.Polygons.size(), 2u);
    EXPECT_EQ(m.Polygons[0].Corners, 3);
    // A triangle leaves the fourth place at 0, which is not a vertex of it; Corners tells how many
    // places count.
    EXPECT_EQ(m.Polygons[0].Vertices, (std::array<std::uint16_t, 4>{0, 1, 2, 0}));
    EXPECT_EQ(m.Polygons[0].Texture, 5);
    EXPECT_EQ(m.Polygons[0].Attributes, 1);
    EXPECT_EQ(m.Polygons[1].Corners, 4);
    EXPECT_EQ(m.Polygons[1].Vertices, (std::array<std::uint16_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(m.Polygons[1].Attributes, 2);
    // 4 bytes before the mesh, 10 of sphere, 2 + 24 of vertices, 2 + 24 of normals, 2 of count.
    EXPECT_EQ(m.Polygons[0].At, 68u);
    // The texture word follows the shape and the vertices: 68 + 2 + 3 x 2 = 76 for the triangle,
    // 80 + 2 + 4 x 2 = 90 for the quad.
    EXPECT_EQ(m.Polygons[0].TextureAt, 76u);
    EXPECT_EQ(m.Polygons[1].At, 80u);
    EXPECT_EQ(m.Polygons[1].TextureAt, 90u);
    EXPECT_EQ(m.End, 4u + 92u);
}

// A negative normal count means shades, one word each instead of three; its size without the sign
// is their number. Sphere 10, vertices 2 + 6, shade 2 + 2 and polygon count 2 add up to 24 bytes.
TEST(DecodeMesh, ReadsShadesInPlaceOfNormals) {
    MeshBytes m;
    m.U16(0).U16(0).U16(0).I32(10).U16(1).U16(5).U16(6).U16(7);
    m.U16(-1).U16(0x1234); // one shade
    m.U16(0);              // no polygons
    const DecodedMesh d = DecodeMesh(m.bytes, 0);
    EXPECT_TRUE(d.Shaded);
    EXPECT_EQ(d.NormalCount, 1);
    EXPECT_EQ(d.Shades, std::vector<std::int16_t>{0x1234});
    EXPECT_TRUE(d.Normals.empty());
    EXPECT_TRUE(d.Polygons.empty());
    EXPECT_EQ(d.End, 24u); // already a multiple of four
}

// Every count is checked against the bytes left before its elements are read. 30000 vertices of 6
// bytes need 180000, and byte 12 leaves 78 of 90. Polygons differ in size, so their count is
// checked with the smaller one: 3 x 12 = 36 against 26 left.
TEST(DecodeMesh, RefusesDamagedMeshes) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // Signed and 64 bits wide, so that a negative pointer reaches the decoder as it is. 90 is
        // the first offset outside the data.
        std::int64_t offset;
        std::string reason;
    };
    // Left without padding: the messages count to byte 90. With two bytes cut off, 24 remain for
    // two polygons, just enough for the count check (2 x 12), so only the quad's attributes at
    // byte 88 find the end.
    const std::vector<std::uint8_t> good = HandMadeMesh().bytes;
    auto changed = [&](std::size_t at, int value) {
        std::vector<std::uint8_t> b = good;
        b[at] = static_cast<std::uint8_t>(value & 0xFF);
        b[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
        return b;
    };
    // Byte offsets in the hand-made mesh: vertex count 10, normal count 36,
    // polygon count 62, first shape 64, its first index 66, second shape 76.
    const Case cases[] = {
        {"VertexCountPastTheEnd", changed(10, 30000), 0, "the vertices at byte 12 needs 180000 bytes, but MeshData ends 78 bytes later"},
        {"NegativeVertexCount", changed(10, -1), 0, "the vertex count -1 is below 0"},
        {"NormalCountPastTheEnd", changed(36, 100), 0, "the normals at byte 38 needs 600 bytes"},
        {"ShadeCountPastTheEnd", changed(36, -100), 0, "the shades at byte 38 needs 200 bytes"},
        {"PolygonCountPastTheEnd", changed(62, 3), 0, "the polygons at byte 64 needs 36 bytes, but MeshData ends 26 bytes later"},
        {"BadShape", changed(76, 7), 0, "polygon 1 at byte 76 has shape 7, neither 8 (triangle) nor 9 (quad)"},
        {"IndexPastTheVertices", changed(66, 4), 0, "polygon 0 at byte 64 uses vertex 4 of 4"},
        {"CutInsideAPolygon", std::vector<std::uint8_t>(good.begin(), good.end() - 2), 0, "a polygon's attributes at byte 88 needs 1 bytes, but MeshData ends 0 bytes later"},
        {"CutInTheSphere", std::vector<std::uint8_t>(good.begin(), good.begin() + 7), 0, "the sphere radius at byte 6 needs 4 bytes"},
        {"PointerPastTheEnd", good, 90, "the mesh pointer 90 lies outside MeshData (90 bytes)"},
        {"NegativePointer", good, -4, "the mesh pointer -4 lies outside MeshData"},
    };
    for (const Case& c : cases) {
        try {
            // Expected to throw. A case that decodes, or gives another reason, is recorded by name
            // and the loop goes on to the rest.
            DecodeMesh(c.bytes, c.offset);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const PellomarError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.name;
        }
    }
}

TEST(DecodeRigMeshes, SkipsABrokenMeshAndSaysWhich) {
    WadFixture f;
    f.MeshData = HandMadeMesh().Pad().bytes;
    f.MeshPointers = {0, 88, 0}; // 4 bytes before the end: no room for a sphere
    f.MeshTree.assign(8, 0);
    f.Movables = {MovableRec(1, 3)};
    f.Movables[0].Animation = -1; // none: the record holds no animation
    const TWad wad = f.Wad();
    const RigMeshes meshes = DecodeRigMeshes(wad, BuildRig(wad, 0));
    ASSERT_EQ(meshes.Count(), 3u);
    EXPECT_TRUE(meshes.At(0) && meshes.At(2));
    EXPECT_EQ(meshes.At(0), meshes.At(2)); // one pointer value, decoded once
    EXPECT_EQ(meshes.Distinct.size(), 1u);
    EXPECT_FALSE(meshes.At(1));
    ASSERT_EQ(meshes.Problems.size(), 1u);
    EXPECT_EQ(meshes.Problems[0], "mesh 1 (MeshPointers[1]) does not decode: the sphere centre at byte 92 needs 2 "
                                  "bytes, but MeshData ends 0 bytes later");
}

} // namespace

namespace {

// The measure of a rig's decoding, from the meshes' headers: for the hand-made
// mesh the bytes read (64 to the polygon count, then its two polygons as
// quads, 14 bytes each, the longest a polygon can be) and held (four
// vertices, four normals, two polygons); a pointer 4 bytes before the end
// reads two words of the sphere centre; repeated offsets count once.
TEST(RigMeshesDecodeBytes, CountsWhatTheDecoderReadsAndHolds) {
    const std::uint64_t handMade = 64 + 2 * 14 + 4 * sizeof(MeshVertex) + 4 * sizeof(MeshVertex) + 2 * sizeof(MeshPolygon);
    const struct {
        std::vector<std::int32_t> pointers;
        std::uint64_t bytes;
    } cases[] = {
        {{0}, handMade},
        {{0, 0, 0}, handMade},
        {{88}, 4},
        {{0, 88}, handMade + 4},
        {{92}, 0},          // outside MeshData: nothing read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointers.size() << " pointers, the last " << c.pointers.back());
        WadFixture f;
        f.MeshData = HandMadeMesh().Pad().bytes;
        f.MeshPointers = c.pointers;
        f.MeshTree.assign(4 * (c.pointers.size() - 1), 0);
        f.Movables = {MovableRec(1, std::uint16_t(c.pointers.size()))};
        f.Movables[0].Animation = -1;
        const TWad wad = f.Wad();
        const MovableRig rig = BuildRig(wad, 0);
        EXPECT_EQ(RigMeshesDecodeBytes(wad, rig), c.bytes);
    }
}

TEST(DecodeRigMeshes, OverlappingMeshesStopAtABudgetOfMeshData) {
    // 400,000 bytes of 0x7F: from every even offset a mesh of 32639 vertices
    // (195,834 bytes), and as many normals where they fit, that fails later
    // on. 65535 meshes at distinct offsets would read some 13 GB; decoding
    // stops after four times MeshData.
    WadFixture f;
    f.MeshData.assign(400'000, 0x7F);
    f.MeshPointers.resize(65535);
    for (std::size_t i = 0; i < f.MeshPointers.size(); ++i) f.MeshPointers[i] = std::int32_t(2 * i);
    f.MeshTree.assign(4 * 65534, 0);
    f.Movables = {MovableRec(1, 65535)};
    f.Movables[0].Animation = -1; // none: the record holds no animation
    const TWad wad = f.Wad();
    const RigMeshes meshes = DecodeRigMeshes(wad, BuildRig(wad, 0));
    ASSERT_EQ(meshes.Count(), 65535u);
    ASSERT_EQ(meshes.Problems.size(), 65535u);
    const auto stopped = std::count_if(meshes.Problems.begin(), meshes.Problems.end(), [](const std::string& p) {
        return p.find("more than 4 times MeshData") != std::string::npos;
    });
    // Each read takes at least 195,834 bytes: at most (4 x 400,000 + 4096) / 195,834 + 1 = 9.
    EXPECT_GE(stopped, 65535 - 9);
    EXPECT_THAT(meshes.Problems[0], HasSubstr("does not decode: the polygons at byte 391684 needs 391668 bytes, "
                                              "but MeshData ends 8316 bytes later"));
}

// Holds because the sample stores its meshes in pointer order without gaps. A field read too short
// or too long would move End away from the next pointer, even where the counts still look right.
TEST(DecodeMesh, EveryMeshOfTheSampleDecodesAndEndsWhereTheNextBegins) {
    TWad wad;
    InitWad(wad);
    ASSERT_TRUE(LoadWad(wad, DemoWadPath()));
    ASSERT_EQ(wad.MeshPointers.size(), 8u);
    for (std::size_t i = 0; i < wad.MeshPointers.size(); ++i) {
        const DecodedMesh mesh = DecodeMesh(wad.MeshData, wad.MeshPointers[i]);
        EXPECT_EQ(mesh.Vertices.size(), 8u);
        EXPECT_EQ(mesh.Polygons.size(), 6u);
        // The last mesh has no successor and must end with MeshData itself.
        const std::uint64_t next = i + 1 < wad.MeshPointers.size() ? std::uint64_t(wad.MeshPointers[i + 1]) : wad.MeshData.size();
        EXPECT_EQ(mesh.End, next) << "mesh " << i;
    }
    FreeWad(wad);
}

} // namespace
