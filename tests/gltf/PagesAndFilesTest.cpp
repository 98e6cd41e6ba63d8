// The page images against the bitmap texel for texel, each page encoded once
// per run, tut1's UVs on the corners of its texture entries, and the two
// forms of a file holding the same document.
#include "GltfTestSupport.h"

#include "png/PngImage.h"
#include "pose/Textures.h"
#include "support/ErrorOf.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

// Movables come first, then static meshes, each addressed by its index in the WAD's own list.
std::vector<ObjectRef> EveryObject(const TWad& wad) {
    std::vector<ObjectRef> all;
    for (std::size_t m = 0; m < wad.Movables.size(); ++m) all.push_back({ObjectKind::Movable, std::int64_t(m)});
    for (std::size_t s = 0; s < wad.StaticMeshes.size(); ++s) all.push_back({ObjectKind::Static, std::int64_t(s)});
    return all;
}

// Page 1 has only 32 rows of data, so one image covers copied texels, a see-through texel within
// the data and the filled rows below it.
TEST(PageImage, IsThePageWithSeeThroughTexelsAndAShortPageFilledWithThem) {
    WadFixture f;
    f.TextureBitmap.assign(std::size_t(kTexturePageBytes + 32 * kTextureRowBytes), 0);
    // The remainder is at most 250, so no channel reaches 255 and the pattern can't produce
    // magenta by chance. The one texel set below is then the only see-through one in the stored
    // rows.
    for (std::size_t i = 0; i < f.TextureBitmap.size(); ++i) f.TextureBitmap[i] = std::uint8_t(i * 7 % 251);
    // Pages follow one another as 256 rows of 256 texels at 3 bytes each: page 1, u 3, v 5 starts
    // at ((256 + 5) * 256 + 3) * 3 = 200457.
    const auto texel = [&](int page, int u, int v) { return &f.TextureBitmap[std::size_t(((page * 256 + v) * 256 + u) * 3)]; };
    std::uint8_t* magenta = texel(1, 3, 5);
    magenta[0] = 255, magenta[1] = 0, magenta[2] = 255;
    const TWad wad = f.Wad();
    const RgbaImage image = PageImage(TexturePages(wad), 1);
    ASSERT_EQ(std::pair(image.Width, image.Height), std::pair(256, 256));
    const auto at = [&](int u, int v) { return &image.Texels[std::size_t((v * 256 + u) * 4)]; };
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) {
            const std::uint8_t* got = at(u, v);
            // Rows from 32 on have no bytes in the bitmap, so the continue also keeps the lookup
            // below from reading past its end. See-through texels keep magenta as their colour and
            // differ by alpha 0.
            if (v >= 32 || (u == 3 && v == 5)) {
                ASSERT_EQ(std::vector<int>(got, got + 4), (std::vector<int>{255, 0, 255, 0})) << u << ", " << v;
                continue;
            }
            const std::uint8_t* want = texel(1, u, v);
            ASSERT_EQ(std::vector<int>(got, got + 4), (std::vector<int>{want[0], want[1], want[2], 255})) << u << ", " << v;
        }
    // Comparing all four channels shows that the colour under alpha 0 survives the PNG round trip
    // as well.
    const std::optional<RgbaImage> back = DecodePng(EncodePng(image));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Texels, image.Texels);
}

// Walks every object's exported file and checks it against two references taken straight from the
// WAD: the bitmap for image texels and the entry table for UVs.
TEST(Tut1Export, ImagesAreTheBitmapsPagesEncodedOnceAndUvsLieOnTheEntriesCorners) {
    SKIP_WITHOUT_TUT1();
    const TWad wad = Repaired(LoadedWad(Tut1WadPath()));
    const TexturePages bitmap(wad);
    // Each page's rectangle corners, in texels, from the table.
    std::map<std::int32_t, std::map<std::pair<int, int>, std::set<std::size_t>>> cornersOnPage;
    // Entries can share a corner point, so each point keeps the set of entries that have a corner
    // there.
    for (std::size_t e = 0; e < wad.Textures.size(); ++e) {
        const TextureEntry entry = ReadTextureEntry(wad.Textures[e]);
        for (const TexelPoint c : EntryCorners(entry)) cornersOnPage[entry.Page][{c.U, c.V}].insert(e);
    }
    // Created outside the loop so that all exports share it. The encoding count at the end is only
    // meaningful for one object that lives through the whole run.
    PageImages pages(wad);
    std::set<std::int32_t> used;
    std::int64_t triangles = 0;
    for (const ObjectRef target : EveryObject(wad)) {
        const GltfReadBack file = Exported(wad, target, {}, pages);
        std::set<std::int64_t> checked; // textures of this file compared with the bitmap
        // A file without materials yields an empty array here, and its primitives are then skipped
        // by the "material" test below.
        const auto& materials = file.Json.value("materials", nlohmann::json::array());
        for (const auto& mesh : file.Json["meshes"])
            for (const auto& primitive : mesh["primitives"]) {
                if (!primitive.contains("material")) continue;
                const auto& material = materials[primitive["material"].get<std::size_t>()];
                const std::string name = material["name"];
                ASSERT_EQ(name.rfind("Page ", 0), 0u) << "tut1 has no polygon without a usable texture";
                // The page number comes from the material's name: "Page 3" gives 3.
                const std::int32_t page = std::stoi(name.substr(5));
                used.insert(page);
                const std::int64_t texture = material["pbrMetallicRoughness"]["baseColorTexture"]["index"];
                // Several primitives of a file can use one texture, so its image is decoded and
                // compared only on first sight. Otherwise `image` stays empty, and the `fresh`
                // test in the loop condition keeps it from being dereferenced.
                const bool fresh = checked.insert(texture).second;
                const std::optional<RgbaImage> image =
                    fresh ? DecodePng(file.Image(file.Json["textures"][std::size_t(texture)]["source"])) : std::nullopt;
                ASSERT_TRUE(image || !fresh);
                for (int v = 0; fresh && v < 256; ++v)
                    for (int u = 0; u < 256; ++u) {
                        const std::uint8_t* want = bitmap.Texel(page, u, v);
                        const std::uint8_t* got = &image->Texels[std::size_t((v * 256 + u) * 4)];
                        ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2] &&
                                    got[3] == (IsSeeThrough(want) ? 0 : 255))
                            << "page " << page << " texel " << u << ", " << v;
                    }
                // Each triangle's three UVs are corners of one entry on the material's page.
                const std::vector<float> uv = file.Floats(primitive["attributes"]["TEXCOORD_0"]);
                const std::vector<std::uint32_t> indices = file.Indices(primitive["indices"]);
                for (std::size_t t = 0; t < indices.size(); t += 3, ++triangles) {
                    std::set<std::size_t> entries;
                    for (std::size_t c = 0; c < 3; ++c) {
                        // Scaling by 256 is exact, as 256 is a power of two: a texel edge at 18 is
                        // stored as 18 / 256 = 0.0703125 and comes back as exactly 18, so no
                        // tolerance is needed.
                        const double u = uv[2 * indices[t + c]] * 256.0, v = uv[2 * indices[t + c] + 1] * 256.0;
                        ASSERT_EQ(u, std::round(u)) << "a UV between texel edges";
                        // For a point that is no entry's corner, operator[] inserts an empty set,
                        // which empties the intersection and fails the assertion below.
                        const auto& on = cornersOnPage[page][{int(u), int(v)}];
                        // Narrows the first corner's entries to those that also have the other
                        // two. With {4, 9}, {9} and {4, 9}, entry 9 remains; corners taken from
                        // different entries leave nothing.
                        if (c == 0) entries = on;
                        else std::erase_if(entries, [&](std::size_t e) { return !on.count(e); });
                    }
                    ASSERT_FALSE(entries.empty()) << mesh["name"] << ": a triangle whose UVs are no entry's corners";
                }
            }
    }
    // Guards against passing without having checked much, for instance if primitives lost their
    // materials and were all skipped.
    EXPECT_GT(triangles, 10000);
    EXPECT_EQ(pages.Encoded(), used.size()) << "each page used is encoded once for the whole run";
}

// Exports one movable twice, changing only the format, with the same page images behind both.
TEST(ExportFile, GlbAndGltfHoldTheSameDocument) {
    const TWad wad = Repaired(LoadedWad(DemoWadPath()));
    PageImages pages(wad);
    ExportOptions options;
    const GltfReadBack glb = Exported(wad, {ObjectKind::Movable, 0}, options, pages);
    options.Format = GltfFormat::Json;
    const GltfReadBack gltf = Exported(wad, {ObjectKind::Movable, 0}, options, pages);
    // Without an image the loop below would compare nothing and still pass.
    ASSERT_GT(glb.Json["images"].size(), 0u);
    for (std::size_t i = 0; i < glb.Json["images"].size(); ++i) EXPECT_EQ(glb.Image(std::int64_t(i)), gltf.Image(std::int64_t(i)));
    // The .glb's buffer holds the same data, then the images.
    ASSERT_LE(gltf.Buffer.size(), glb.Buffer.size());
    // This form of std::equal takes its length from the first range alone, so the size assertion
    // before it must stop the test if the .glb's buffer is shorter.
    EXPECT_TRUE(std::equal(gltf.Buffer.begin(), gltf.Buffer.end(), glb.Buffer.begin()));
    // The parts that describe storage (buffers, bufferViews and images) are left out, since the
    // two forms place image bytes differently. Each part listed must exist in both documents,
    // because operator[] on a const json requires the key.
    for (const char* part : {"nodes", "meshes", "materials", "accessors", "animations", "textures", "samplers"})
        EXPECT_EQ(glb.Json[part], gltf.Json[part]) << part;
    // Equality between the two forms would hold even if both were wrong alike, so the sampler is
    // pinned to literal values too.
    EXPECT_EQ(glb.Json["samplers"][0],
              (nlohmann::json{{"magFilter", 9728}, {"minFilter", 9728}, {"wrapS", 33071}, {"wrapT", 33071}}));
}

// Each case provokes an export error and compares its whole text. The fixture sets no mesh
// pointers, so any mesh number is out of range.
TEST(ExportFile, ReasonsNameTheObject) {
    WadFixture f;
    f.Movables = {MovableRec(41)};
    f.Movables.resize(19, MovableRec(41));
    f.StaticMeshes.resize(5);
    f.StaticMeshes[4].IdObj = 12;
    f.StaticMeshes[4].Mesh = 3;
    TWad wad = f.Wad();

    PageImages pages(wad);
    // Captures the WAD by reference, so the edits made further down are seen by later calls.
    const auto reason = [&](ObjectRef target) { return ErrorOf([&] { ExportObject(wad, target, {}, pages); }); };
    // By index, ObjectId or IdObj and slot name (IdObj 12 is FURNITURE2, ObjectId 41 BADDY_1).
    EXPECT_EQ(reason({ObjectKind::Static, 4}), "static 4 (IdObj 12, FURNITURE2): its Mesh 3 is past the end of MeshPointers (0 pointers)");
    // With 5 static meshes the last index is 4, so 5 is the first one that doesn't exist.
    EXPECT_EQ(reason({ObjectKind::Static, 5}), "static mesh 5 does not exist: the WAD has 5 static meshes");
    EXPECT_EQ(reason({ObjectKind::Movable, 0}),
              "movable 0 (ObjectId 41, BADDY_1): its 1 meshes from StartMesh 0 run past the end of MeshPointers (0 pointers)");
    // Numbers past the slot names show alone.
    wad.StaticMeshes[4].IdObj = 60;
    wad.Movables[0].ObjectId = 465;
    EXPECT_EQ(reason({ObjectKind::Static, 4}), "static 4 (IdObj 60): its Mesh 3 is past the end of MeshPointers (0 pointers)");
    EXPECT_EQ(reason({ObjectKind::Movable, 0}),
              "movable 0 (ObjectId 465): its 1 meshes from StartMesh 0 run past the end of MeshPointers (0 pointers)");
    // Changed last, because the version error takes precedence: movable 0 still has its bad mesh
    // range, yet only the version is reported from here on.
    wad.Version = 130;
    EXPECT_EQ(reason({ObjectKind::Movable, 0}),
              "the WAD is version 130; only version 129, the version the level editor writes, has the texture "
              "layout the export reads");
}

} // namespace
