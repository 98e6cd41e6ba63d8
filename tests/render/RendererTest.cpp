// The renderer on quads stated in code, seen from the front at 64 x 64: the
// nearest surface wins whatever the order, texels land where the corners put
// them, see-through texels and back faces leave the background, blended
// polygons mix with what is behind them, damaged textures show the marked
// colour, and the polygon under a pixel is found again.
#include "render/Renderer.h"
#include "render/Scene.h"

#include "pose/MeshDecode.h"
#include "pose/Textures.h"
#include "wad/WadRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <numbers>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr std::uint32_t Argb(Rgb c) { return 0xFF000000u | std::uint32_t(c.R) << 16 | std::uint32_t(c.G) << 8 | c.B; }
constexpr Rgb kRed{200, 0, 0}, kGreen{0, 200, 0}, kBlue{0, 0, 200}, kSeeThrough{255, 0, 255};

// A square of side 2 * half in the plane z, facing +Z (towards the front
// view's camera), every vertex showing the texture's own colour (shade
// 4096), one quad naming `word`.
DecodedMesh Square(std::int16_t z, std::int16_t half, std::uint16_t word, std::uint8_t attributes = 0) {
    DecodedMesh m;
    const std::int16_t h = half, l = std::int16_t(-half);
    // Seen from +Z the engine's +X lies on the screen's left: v0 is the top-left corner on the screen.
    m.Vertices = {{h, l, z}, {l, l, z}, {l, h, z}, {h, h, z}};
    m.Shaded = true;
    m.NormalCount = 4;
    m.Shades = {4096, 4096, 4096, 4096};
    MeshPolygon quad;
    quad.Corners = 4;
    quad.Vertices = {0, 1, 2, 3};
    quad.Texture = word;
    quad.Attributes = attributes;
    m.Polygons = {quad};
    return m;
}

// Page 0 holds four 2 x 2 blocks: texels (0..1, 0..1) red, green / blue, see-through, and solid
// patches of one colour each at x = 8 (red), 12 (green) and 16 (blue).
struct Textures {
    std::vector<std::uint8_t> Bitmap = std::vector<std::uint8_t>(std::size_t(kTexturePageBytes), 0);
    std::vector<TWadTexture> Table;
    TexturePages Pages;

    void Put(int u, int v, Rgb c) {
        std::uint8_t* t = &Bitmap[std::size_t((v * kPageTexels + u) * 3)];
        t[0] = c.R;
        t[1] = c.G;
        t[2] = c.B;
    }
    static TWadTexture Entry(int x, int y, int w, int h) {
        return {{std::uint8_t(x), std::uint8_t(y), 0, 0, 0xFF, std::uint8_t(w - 1), 0xFF, std::uint8_t(h - 1)}};
    }
    Textures() {
        Put(0, 0, kRed);
        Put(1, 0, kGreen);
        Put(0, 1, kBlue);
        Put(1, 1, kSeeThrough);
        for (int v = 0; v < 4; ++v)
            for (int u = 0; u < 4; ++u) {
                Put(8 + u, v, kRed);
                Put(12 + u, v, kGreen);
                Put(16 + u, v, kBlue);
            }
        Table = {Entry(0, 0, 2, 2), Entry(8, 0, 4, 4), Entry(12, 0, 4, 4), Entry(16, 0, 4, 4)};
        Pages = TexturePages(Bitmap);
    }
};
constexpr std::uint16_t kChecker = 0, kAllRed = 1, kAllGreen = 2, kAllBlue = 3;

struct Frame {
    Textures T;
    std::vector<DecodedMesh> Meshes;
    RenderOptions Options{ViewMode::Textured, false, false, false};
    RenderCamera Camera{0, 0, 1, {}, 141};
    Renderer R;

    const RenderImage& Draw() {
        Scene scene;
        for (const DecodedMesh& m : Meshes) scene.Meshes.push_back({&m, Transform{}, 0});
        scene.Table = T.Table;
        scene.Pages = &T.Pages;
        return R.Render(scene, Camera, Options, kSide, kSide);
    }
};

// Pixels well inside each quarter of the big square (it covers about 12 to 52).
constexpr int kLeft = 22, kRight = 42, kTop = 22, kBottom = 42, kMiddle = 32;

TEST(Renderer, SamplesTheTexelEachCornerNamesAndLeavesSeeThroughTexelsOut) {
    Frame f;
    f.Meshes = {Square(0, 100, kChecker)};
    const RenderImage& image = f.Draw();
    EXPECT_EQ(image.At(kLeft, kTop), Argb(kRed));
    EXPECT_EQ(image.At(kRight, kTop), Argb(kGreen));
    EXPECT_EQ(image.At(kLeft, kBottom), Argb(kBlue));
    EXPECT_EQ(image.At(kRight, kBottom), Argb(kBackground)) << "a see-through texel";
    EXPECT_EQ(image.At(2, 2), Argb(kBackground));

    // Entry 0 has no mirrored word (0x10000 - 0), so a copy of it as entry 4, mirrored left-right.
    f.T.Table.push_back(Textures::Entry(0, 0, 2, 2));
    f.Meshes = {Square(0, 100, std::uint16_t(0x10000 - 4))};
    const RenderImage& mirrored = f.Draw();
    EXPECT_EQ(mirrored.At(kLeft, kTop), Argb(kGreen));
    EXPECT_EQ(mirrored.At(kRight, kTop), Argb(kRed));
}

TEST(Renderer, TheNearestSurfaceWinsInEitherOrder) {
    for (const bool nearFirst : {true, false}) {
        Frame f;
        DecodedMesh nearSmall = Square(50, 40, kAllRed), farBig = Square(0, 100, kAllBlue);
        f.Meshes = nearFirst ? std::vector<DecodedMesh>{nearSmall, farBig} : std::vector<DecodedMesh>{farBig, nearSmall};
        const RenderImage& image = f.Draw();
        EXPECT_EQ(image.At(kMiddle, kMiddle), Argb(kRed)) << nearFirst;
        EXPECT_EQ(image.At(kLeft - 6, kTop - 6), Argb(kBlue)) << nearFirst;
    }
}

TEST(Renderer, CullsBackFaces) {
    Frame f;
    f.Meshes = {Square(0, 100, kAllRed)};
    f.Camera.Yaw = std::numbers::pi; // from behind
    const RenderImage& image = f.Draw();
    for (std::uint32_t pixel : image.Pixels) ASSERT_EQ(pixel, Argb(kBackground));
    EXPECT_FALSE(f.R.PolygonAt(kMiddle, kMiddle));
}

TEST(Renderer, BlendsSemiTransparentPolygonsOverTheOpaqueOnes) {
    for (const bool blendedFirst : {true, false}) {
        Frame f;
        DecodedMesh glass = Square(50, 100, kAllRed, 1), wall = Square(0, 100, kAllBlue);
        f.Meshes = blendedFirst ? std::vector<DecodedMesh>{glass, wall} : std::vector<DecodedMesh>{wall, glass};
        const RenderImage& image = f.Draw();
        EXPECT_EQ(image.At(kMiddle, kMiddle), Argb({100, 0, 100})) << blendedFirst;
    }
    // Behind an opaque polygon a blended one does not show.
    Frame f;
    f.Meshes = {Square(0, 100, kAllRed, 1), Square(50, 100, kAllBlue)};
    EXPECT_EQ(f.Draw().At(kMiddle, kMiddle), Argb(kBlue));
}

TEST(Renderer, LightsByShadesAndMarksDamagedTextures) {
    // A shade s lights by (8191 - s) / 4096 of the texel's green 200, saturating at 255.
    struct Case {
        std::vector<std::int16_t> shades;
        std::uint8_t green;
    };
    const std::vector<Case> cases = {
        {{4096, 4096, 4096, 4096}, 200}, // 4095/4096 of 200 is 199.95: the texture's own colour
        {{6144, 6144, 6144, 6144}, 100}, // 2047/4096 of 200 is 99.95
        {{8191, 8191, 8191, 8191}, 0},
        {{2048, 2048, 2048, 2048}, 255}, // 1.5 times, saturated
        {{0, 0, 0, 0}, 255},
        {{-5, -5, -5, -5}, 255},         // outside 0 to 8191: the nearer end
        {{20000, 20000, 20000, 20000}, 0},
        {{}, 200},                       // no shade at all: the neutral 4096
    };
    Frame f;
    for (const Case& c : cases) {
        DecodedMesh lit = Square(0, 100, kAllGreen);
        lit.Shades = c.shades;
        f.Meshes = {lit};
        const std::uint32_t pixel = f.Draw().At(kMiddle, kMiddle);
        EXPECT_NEAR(int(pixel >> 8 & 0xFF), c.green, 1) << c.shades.size();
        EXPECT_EQ(pixel & 0xFF00FFu, 0u);
    }

    f.Meshes = {Square(0, 100, 77)}; // entry 77 is past the table
    const std::uint32_t marked = f.Draw().At(kMiddle, kMiddle);
    const int r = int(marked >> 16 & 0xFF), g = int(marked >> 8 & 0xFF);
    EXPECT_GT(r, 180);
    EXPECT_LT(g, 60);
}

TEST(Renderer, FlatAndWireframeViewsDrawNoTexture) {
    Frame f;
    f.Meshes = {Square(0, 100, kChecker)};
    f.Options.Mode = ViewMode::Flat;
    const std::uint32_t flat = f.Draw().At(kLeft, kTop);
    EXPECT_NE(flat, Argb(kRed));
    EXPECT_GT(flat >> 16 & 0xFF, flat & 0xFF) << "the warm flat colour";
    EXPECT_TRUE(f.R.PolygonAt(kLeft, kTop));

    f.Options.Mode = ViewMode::Wire;
    const RenderImage& wire = f.Draw();
    EXPECT_EQ(wire.At(kMiddle, kMiddle), Argb(kBackground));
    int edge = 0;
    for (std::uint32_t pixel : wire.Pixels) edge += pixel != Argb(kBackground);
    EXPECT_GT(edge, 4 * 30) << "four edges of about 40 pixels";
}

TEST(Renderer, FindsThePolygonUnderAPixel) {
    Frame f;
    f.Meshes = {Square(0, 100, kAllBlue), Square(50, 40, kAllRed)};
    f.Draw();
    EXPECT_EQ(f.R.PolygonAt(kMiddle, kMiddle), (ScenePolygon{1, 0}));
    EXPECT_EQ(f.R.PolygonAt(kLeft - 6, kTop - 6), (ScenePolygon{0, 0}));
    EXPECT_FALSE(f.R.PolygonAt(1, 1));
    EXPECT_FALSE(f.R.PolygonAt(-1, kSide));
}

TEST(Renderer, KeepsFarAndCrossingGeometryAndLargeScenesBounded) {
    Frame f;
    f.Options = RenderOptions{ViewMode::Textured, true, true, true};
    f.Camera.Zoom = 20;
    const DecodedMesh square = Square(0, 100, kAllRed);
    Scene scene;
    Transform far, crossing;
    far.Translation = {1e12, -1e12, 0};
    crossing.Translation = {0, 0, 400}; // its corners on both sides of the camera, which stands at z = 423
    scene.Meshes = {{&square, far, 0}, {&square, crossing, 1}};
    scene.Bones = {{Vec3{-1e12, 0, 0}, Vec3{1e12, 0, 1e6}}};
    scene.Joints = {Vec3{1e15, 1e15, 10}};
    scene.Table = f.T.Table;
    scene.Pages = &f.T.Pages;
    f.R.Render(scene, f.Camera, f.Options, kSide, kSide);
    EXPECT_EQ(f.R.Skipped(), 0u);

    // A damaged rig repeating a mesh: the frame stops at its polygon limit.
    DecodedMesh many = Square(0, 1, kAllRed); // a pixel or so, to keep the frame quick
    many.Polygons.resize(1000, many.Polygons.front());
    f.Camera.Zoom = 1;
    scene.Meshes.assign(Renderer::kMaxPolygons / 1000 + 3, {&many, Transform{}, 0});
    f.R.Render(scene, f.Camera, f.Options, kSide, kSide);
    EXPECT_EQ(f.R.Skipped(), 3000u);
}

// The floor grid reaches past the object whatever its size, at most 256
// lines a side: an object of 2^31 units gets a grid of whole squares only,
// and a camera of no finite size gets none, so either frame costs what a
// small one does.
TEST(Renderer, BoundsTheGridOfAnyObjectSize) {
    const auto colours = [](const RenderImage& image) {
        bool minor = false, major = false;
        for (const std::uint32_t pixel : image.Pixels) {
            minor = minor || pixel == Argb(kGridMinorColour);
            major = major || pixel == Argb(kGridMajorColour);
        }
        return std::pair{minor, major};
    };
    Frame f;
    f.Options.Grid = true;
    f.Camera = RenderCamera{0.3, 0.5, 1, {}, 512};
    EXPECT_EQ(colours(f.Draw()), std::pair(true, true));
    f.Camera.Radius = 2147483648.0;
    f.Camera.Target = {2147483648.0, 0, 0};
    EXPECT_EQ(colours(f.Draw()), std::pair(false, true));
    f.Camera.Radius = std::numeric_limits<double>::infinity();
    EXPECT_EQ(colours(f.Draw()), std::pair(false, false));
}

} // namespace
