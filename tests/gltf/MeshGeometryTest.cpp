// A decoded mesh as glTF primitives: materials by page and blending, each
// corner's UV on its rectangle's corner, the winding reversed to glTF's
// counter-clockwise fronts, vertices split where a UV differs, normals and
// shades, and a mesh of points.
#include "gltf/MeshGeometry.h"

#include "pose/MeshDecode.h"
#include "pose/Textures.h"
#include "support/WadFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace {

TWadTexture EntryBytes(int x, int y, int page, int width, int height) {
    const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
    return TWadTexture{{b(x), b(y), b(page & 0xFF), b(page >> 8), 0xFF, b(width - 1), 0xFF, b(height - 1)}};
}

MeshPolygon Polygon(std::vector<std::uint16_t> vertices, std::uint16_t word, std::uint8_t attributes = 0) {
    MeshPolygon p;
    p.Corners = std::uint8_t(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) p.Vertices[i] = vertices[i];
    p.Texture = word;
    p.Attributes = attributes;
    return p;
}

// A square in the plane z = 0 whose clockwise front (x right, y down) faces -z.
DecodedMesh Square() {
    DecodedMesh m;
    m.Vertices = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    m.NormalCount = 4;
    m.Normals = {{0, 0, -16300}, {0, 0, -16300}, {0, 0, -16300}, {0, 0, 0}}; // the last of length 0
    return m;
}

// A bitmap of one whole page and 32 rows of a second, and four entries: on
// page 0; on page 1; on page 1 below its 32 rows (still inside the page
// image); on page 5, which the bitmap does not hold.
WadFixture Textured() {
    WadFixture f;
    f.TextureBitmap.assign(std::size_t(kTexturePageBytes + 32 * kTextureRowBytes), 7);
    f.Textures = {EntryBytes(10, 20, 0, 8, 4), EntryBytes(0, 0, 1, 16, 16), EntryBytes(0, 100, 1, 8, 8),
                  EntryBytes(0, 0, 5, 4, 4)};
    return f;
}

using Corner = std::tuple<int, int, int, int, int>; // x, y, z in the WAD's axes; u, v in texels

// Each vertex of the primitive as (WAD point, texel), read back through the half turn at scale 1.
std::multiset<Corner> Corners(const PrimitiveGeometry& g) {
    std::multiset<Corner> out;
    for (std::size_t i = 0; i < g.VertexCount(); ++i)
        out.insert({int(-g.Positions[3 * i]), int(-g.Positions[3 * i + 1]), int(g.Positions[3 * i + 2]),
                    int(g.Uvs[2 * i] * 256), int(g.Uvs[2 * i + 1] * 256)});
    return out;
}

TEST(MeshGeometry, PutsEachCornerOnItsTexelInOnePrimitivePerMaterial) {
    const WadFixture f = Textured();
    const TWad wad = f.Wad();
    DecodedMesh mesh = Square();
    mesh.Polygons = {
        Polygon({0, 1, 2, 3}, 0),          // entry 0: v0..v3 on C0..C3
        Polygon({0, 1, 2}, 0),             // entry 0, corner code 0: C0, C1, C3; vertex 2 splits off
        Polygon({0, 1, 2, 3}, 0xFFFF),     // entry 1 mirrored: C1, C0, C3, C2
        Polygon({0, 1, 2}, 0x2002, 1),     // entry 2, corner code 1: C1, C2, C0; semi-transparent
        Polygon({0, 1, 3}, 3),             // entry 3: page 5 is not in the bitmap
    };
    const MeshGeometry g = BuildMeshGeometry(mesh, wad.Textures, TexturePages(wad), GltfSpace{1});
    ASSERT_EQ(g.Primitives.size(), 4u);
    EXPECT_EQ(g.UntexturedPolygons, 1);

    const PrimitiveGeometry& page0 = g.Primitives[0];
    EXPECT_EQ(std::pair(page0.Page, page0.Blended), std::pair(0, false));
    EXPECT_EQ(Corners(page0), (std::multiset<Corner>{{0, 0, 0, 10, 20}, {100, 0, 0, 18, 20}, {100, 100, 0, 18, 24},
                                                     {0, 100, 0, 10, 24}, {100, 100, 0, 10, 24}}));
    EXPECT_EQ(page0.Indices.size(), 9u);

    const PrimitiveGeometry& mirrored = g.Primitives[1];
    EXPECT_EQ(std::pair(mirrored.Page, mirrored.Blended), std::pair(1, false));
    EXPECT_EQ(Corners(mirrored), (std::multiset<Corner>{{0, 0, 0, 16, 0}, {100, 0, 0, 0, 0}, {100, 100, 0, 0, 16},
                                                        {0, 100, 0, 16, 16}}));

    const PrimitiveGeometry& blended = g.Primitives[2];
    EXPECT_EQ(std::pair(blended.Page, blended.Blended), std::pair(1, true));
    EXPECT_EQ(Corners(blended), (std::multiset<Corner>{{0, 0, 0, 8, 100}, {100, 0, 0, 8, 108}, {100, 100, 0, 0, 100}}));

    const PrimitiveGeometry& untextured = g.Primitives[3];
    EXPECT_EQ(untextured.Page, -1);
    EXPECT_EQ(untextured.VertexCount(), 3u);
}

TEST(MeshGeometry, WindsFrontsCounterClockwiseAlongUnitNormals) {
    const TWad wad = Textured().Wad();
    DecodedMesh mesh = Square();
    mesh.Polygons = {Polygon({0, 1, 2, 3}, 0), Polygon({0, 2, 3}, 0)};
    const MeshGeometry g = BuildMeshGeometry(mesh, wad.Textures, TexturePages(wad), GltfSpace{1});
    ASSERT_EQ(g.Primitives.size(), 1u);
    const PrimitiveGeometry& p = g.Primitives[0];
    const auto at = [&](const std::vector<float>& v, std::uint32_t i) { return Vec3{v[3 * i], v[3 * i + 1], v[3 * i + 2]}; };
    // The stored normals point to -z, which the half turn keeps; vertex 3's
    // of length 0 is replaced by its polygon's, the same direction here.
    for (std::size_t i = 0; i < p.VertexCount(); ++i) EXPECT_EQ(at(p.Normals, std::uint32_t(i)), (Vec3{0, 0, -1}));
    ASSERT_EQ(p.Indices.size(), 9u);
    for (std::size_t t = 0; t < p.Indices.size(); t += 3) {
        const Vec3 a = at(p.Positions, p.Indices[t]), b = at(p.Positions, p.Indices[t + 1]), c = at(p.Positions, p.Indices[t + 2]);
        EXPECT_LT(Cross(b - a, c - a).Z, 0) << "triangle " << t / 3 << " is not counter-clockwise seen from its front";
    }
}

TEST(MeshGeometry, ShadesBecomeColoursWithNormalsFromThePolygons) {
    const TWad wad = Textured().Wad();
    DecodedMesh mesh = Square();
    mesh.Shaded = true;
    mesh.Normals.clear();
    mesh.Shades = {0, 8191, 6143, -5};
    mesh.Polygons = {Polygon({0, 1, 2, 3}, 0)};
    const MeshGeometry g = BuildMeshGeometry(mesh, wad.Textures, TexturePages(wad), GltfSpace{1});
    ASSERT_EQ(g.Primitives.size(), 1u);
    const PrimitiveGeometry& p = g.Primitives[0];
    std::map<int, float> brightnessByX100Y; // keyed by the WAD point
    for (std::size_t i = 0; i < p.VertexCount(); ++i) {
        brightnessByX100Y[int(-p.Positions[3 * i]) + 1000 * int(-p.Positions[3 * i + 1])] = p.Colours[3 * i];
        EXPECT_EQ(p.Colours[3 * i], p.Colours[3 * i + 1]);
        EXPECT_NEAR(p.Normals[3 * i + 2], -1, 1e-6) << "the face's outward normal";
    }
    // (8191 - s) / 4096, clamped to 1: a vertex colour cannot be brighter than the texture.
    EXPECT_EQ(brightnessByX100Y[0], 1) << "shade 0 lights by 2, clamped";
    EXPECT_EQ(brightnessByX100Y[100], 0);
    EXPECT_NEAR(brightnessByX100Y[100100], 2048.0 / 4096, 1e-6);
    EXPECT_EQ(brightnessByX100Y[100000], 1) << "a shade below 0 counts as 0";

    // A short list: the vertices past its end have the neutral shade 4096.
    mesh.Shades = {6143};
    const MeshGeometry shortGeometry = BuildMeshGeometry(mesh, wad.Textures, TexturePages(wad), GltfSpace{1});
    const PrimitiveGeometry& shortList = shortGeometry.Primitives.at(0);
    for (std::size_t i = 0; i < shortList.VertexCount(); ++i) {
        const bool first = shortList.Positions[3 * i] == 0 && shortList.Positions[3 * i + 1] == 0;
        EXPECT_NEAR(shortList.Colours[3 * i], first ? 0.5 : 4095.0 / 4096, 1e-6) << i;
    }
}

TEST(MeshGeometry, AStoredNormalPointingIntoItsFaceIsTurnedOutwardForThatFace) {
    const TWad wad = Textured().Wad();
    struct Case {
        const char* name;
        std::vector<MeshVertex> normals;
        std::int32_t flipped; // corners turned: vertex 0 and 2 are corners of both triangles
        std::size_t vertices;
    };
    const std::vector<Case> cases = {
        {"Outward", {{0, 0, -16300}, {0, 0, -16300}, {0, 0, -16300}, {0, 0, -16300}}, 0, 4},
        {"OneInward", {{0, 0, -16300}, {0, 0, 16300}, {0, 0, -16300}, {0, 0, -16300}}, 1, 4},
        {"AllInward", {{0, 0, 16300}, {0, 0, 16300}, {0, 0, 16300}, {0, 0, 16300}}, 6, 4},
        {"Edgewise", {{16300, 0, 0}, {0, 16300, 0}, {0, 0, -16300}, {0, 0, -16300}}, 0, 4},
    };
    for (const Case& c : cases) {
        DecodedMesh mesh = Square();
        mesh.Normals = c.normals;
        mesh.Polygons = {Polygon({0, 1, 2, 3}, 0)};
        const MeshGeometry g = BuildMeshGeometry(mesh, wad.Textures, TexturePages(wad), GltfSpace{1});
        EXPECT_EQ(g.FlippedStoredNormals, c.flipped) << c.name;
        EXPECT_EQ(g.FlippedAveragedNormals, 0) << c.name;
        const PrimitiveGeometry& p = g.Primitives.at(0);
        EXPECT_EQ(p.VertexCount(), c.vertices) << c.name;
        // Every corner's normal now points out of its triangle (to -z, the square's front).
        for (const std::uint32_t i : p.Indices) EXPECT_LE(p.Normals[3 * i + 2], 0) << c.name;
    }
}

TEST(MeshGeometry, AMeshWithoutPolygonsIsItsPointsAndOneWithoutVerticesIsNothing) {
    const TWad wad = Textured().Wad();
    DecodedMesh mesh;
    mesh.Vertices = {{1024, -2048, 512}};
    const MeshGeometry g = BuildMeshGeometry(mesh, wad.Textures, TexturePages(wad), GltfSpace{});
    ASSERT_EQ(g.Primitives.size(), 1u);
    EXPECT_TRUE(g.Primitives[0].Points);
    EXPECT_EQ(g.Primitives[0].Positions, (std::vector<float>{-1, 2, 0.5f})) << "(-x, -y, z) / 1024";
    EXPECT_TRUE(g.Primitives[0].Indices.empty());

    EXPECT_TRUE(BuildMeshGeometry(DecodedMesh{}, wad.Textures, TexturePages(wad), GltfSpace{}).Primitives.empty());
}

} // namespace
