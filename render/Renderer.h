#pragma once
// Draws a Scene into a pixel buffer: every pixel shows the nearest surface
// (a depth buffer, not a polygon sort), textures sampled per pixel at the
// nearest texel with see-through texels (255, 0, 255) left out, back faces
// culled by the format's winding (front faces run clockwise on the screen),
// semi-transparent polygons blended after the opaque ones, lit by the
// meshes' normals or their static shades (brightness 1 - shade / 8191).
// A polygon whose texture is damaged (TextureOf reports a fault) is drawn in
// kMarkedColour. Buffers are kept between frames, so a warm frame allocates
// nothing.
#include "Camera.h"
#include "Scene.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class ViewMode : std::uint8_t { Textured, Flat, Wire };

struct RenderOptions {
    ViewMode Mode = ViewMode::Textured;
    bool Skeleton = true;
    bool Boxes = true;
    bool Grid = true; // the floor at height 0
};

inline constexpr Rgb kBackground{38, 42, 50};
inline constexpr Rgb kMarkedColour{255, 40, 40};
inline constexpr Rgb kFlatColour{220, 196, 170};
// The floor grid's lines: every quarter square, and every square's edge.
inline constexpr Rgb kGridMinorColour{78, 84, 94}, kGridMajorColour{120, 128, 140};

// 0xFFRRGGBB per pixel, row after row, top row first.
struct RenderImage {
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;
    std::uint32_t At(int x, int y) const { return Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)]; }
};

// A polygon of the scene: mesh `Mesh` of Scene::Meshes, its polygon `Polygon`.
struct ScenePolygon {
    std::uint32_t Mesh = 0;
    std::uint32_t Polygon = 0;
    friend bool operator==(ScenePolygon, ScenePolygon) = default;
};

class Renderer {
public:
    // Draws at width x height (each at least 1; at most kMaxSide is drawn).
    static constexpr int kMaxSide = 8192;
    const RenderImage& Render(const Scene& scene, const RenderCamera& camera, const RenderOptions& options, int width,
                              int height);
    const RenderImage& Image() const { return Image_; }

    // The polygon the last frame shows at pixel (x, y), if any (filled in
    // textured and flat views; empty in the wireframe view).
    std::optional<ScenePolygon> PolygonAt(int x, int y) const;

    // Polygons left out because the frame reached one of its limits (a
    // damaged rig may repeat a large mesh thousands of times; a frame stays
    // bounded): kMaxPolygons polygons, and kMaxCoverage times the picture's
    // pixels in the polygons' boxes on the screen, the work of filling them
    // (so that a few KiB of polygons stacked in front of the camera cannot
    // make one frame take seconds).
    std::size_t Skipped() const { return Skipped_; }
    static constexpr std::size_t kMaxPolygons = 200'000;
    static constexpr std::size_t kMaxCoverage = 1024;
    // What the picture says when polygons were left out, one line a limit
    // reached: "Only the meshes up to 200000 polygons are drawn"; empty when
    // nothing was.
    std::string SkippedNote() const;

private:
    struct Corner;
    void DrawTriangle(const Corner& a, const Corner& b, const Corner& c, const struct Surface& surface, bool blended,
                      std::uint32_t id);
    void DrawLine(const Projection& p, Vec3 from, Vec3 to, Rgb colour, bool depthTested, bool dashed);
    void DrawViewLine(const Projection& p, Vec3 from, Vec3 to, Rgb colour, bool depthTested, bool dashed);
    void DrawJoint(const Projection& p, Vec3 at, Rgb colour);

    RenderImage Image_;
    std::vector<float> Depth_;         // 1 / view depth; 0 is infinitely far
    std::vector<std::uint32_t> Ids_;   // 1 + index into Drawn_, 0 for none
    std::vector<ScenePolygon> Drawn_;
    std::vector<Vec3> View_;           // one mesh's vertices in view space
    std::vector<float> Light_;         // one mesh's vertex brightness
    struct Deferred {
        std::uint32_t Mesh, Polygon;
    };
    std::vector<Deferred> Blended_;
    std::size_t Skipped_ = 0;
    bool PolygonsReached_ = false;
    std::size_t CoverageLeft_ = 0; // box pixels the frame may still fill
    bool CoverageReached_ = false;
};
