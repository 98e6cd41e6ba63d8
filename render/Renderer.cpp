/*
 * Rasterises a scene in software: triangles and lines go into one picture, with a depth buffer to
 * decide what is nearest and an id buffer for picking. Render resets this state, then works mesh
 * by mesh: vertices are moved into view space and lit, then polygons are culled, textured and
 * passed to DrawTriangle. View_ and Light_ hold only the mesh placed last, so a mesh must be
 * placed before its polygons are drawn. Opaque surfaces come first, then the grid, the blended
 * polygons, and last the boxes and skeleton. PolygonAt answers from the ids that frame left
 * behind.
 */
#include "Renderer.h"

#include "pose/ShadeLight.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGridStep = 256;   // a quarter of a floor square of 1024 units
constexpr double kFloorSquare = 1024;
constexpr double kMaxGridLines = 256; // a side, each way: the fine grid reaches 65,536 units
constexpr Rgb kWireColour{170, 230, 170};
constexpr Rgb kBoneColour{80, 220, 255}, kJointColour{255, 90, 90};

// Light from the upper left, behind the viewer, fixed to the view: the
// direction towards it in view space.
const Vec3 kTowardsLight = [] {
    // Scaled to length 1, because Brightness divides only by the length of the normal.
    const Vec3 l{-0.45, -0.6, -0.66};
    return (1 / std::sqrt(Dot(l, l))) * l;
}();

// The normal may have any length. A surface turned away from the light keeps 0.45; one facing it
// reaches the cap of 1 once the cosine passes about 0.79 (0.55 / 0.7). A zero normal has no
// direction and counts as fully lit.
float Brightness(Vec3 outwardNormal) {
    const double length = std::sqrt(Dot(outwardNormal, outwardNormal));
    if (length == 0) return 1;
    const double lit = std::max(0.0, Dot(outwardNormal, kTowardsLight) / length);
    return float(std::min(1.0, 0.45 + 0.7 * lit));
}

// Rounds to nearest by adding 0.5 before the cut to an integer, and clamps so that no channel
// spills into its neighbour: 99.6 becomes 100, 300 becomes 255.
std::uint32_t Pack(float r, float g, float b) {
    const auto c = [](float v) { return std::uint32_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}
std::uint32_t Pack(Rgb c) { return Pack(c.R, c.G, c.B); }

// Halves all three channels in one operation. The mask clears each channel's lowest bit first, or
// the shift would push it into the channel below. The result can be slightly dark: 255 with 255
// gives 127 + 127 = 254.
std::uint32_t Average(std::uint32_t a, std::uint32_t b) {
    return 0xFF000000u | (((a & 0xFEFEFEu) >> 1) + ((b & 0xFEFEFEu) >> 1));
}

// Applies the rotation alone: a normal is a direction, and the transform's offset would bend it.
Vec3 Rotate(const Transform& t, Vec3 d) {
    const auto& r = t.Rotation;
    return {r[0][0] * d.X + r[0][1] * d.Y + r[0][2] * d.Z, r[1][0] * d.X + r[1][1] * d.Y + r[1][2] * d.Z,
            r[2][0] * d.X + r[2][1] * d.Y + r[2][2] * d.Z};
}

} // namespace

// A polygon corner on the screen: position, 1 / depth, texel position and brightness.
struct Renderer::Corner {
    float X = 0, Y = 0, IZ = 0, U = 0, V = 0, Light = 1;
};

// How a polygon's pixels get their colour: a rectangle of a texture page, or one colour.
struct Surface {
    const std::uint8_t* Page = nullptr; // texel (0, 0) of the page; null for a colour
    int U0 = 0, U1 = 0, V0 = 0, V1 = 0; // the rectangle's texels [U0, U1) x [V0, V1)
    Rgb Colour;
};

// Tests the pixel centres in the triangle's screen box against its three edges. Takes either
// winding, since culling has already been done for the whole polygon. Corners must lie in front of
// the camera, so that IZ is positive.
void Renderer::DrawTriangle(const Corner& a, const Corner& b0, const Corner& c0, const Surface& surface, bool blended,
                            std::uint32_t id) {
    const Corner* pb = &b0;
    const Corner* pc = &c0;
    // Twice the signed area, in double because corners can lie far outside the picture. A triangle
    // without area, or with an infinite or NaN corner, is dropped before the division by it.
    double area = double(pb->X - a.X) * (pc->Y - a.Y) - double(pb->Y - a.Y) * (pc->X - a.X);
    if (area == 0 || !std::isfinite(area)) return;
    // Swapping two corners makes the area positive, so that inside means three weights of at least
    // 0.
    if (area < 0) {
        std::swap(pb, pc);
        area = -area;
    }
    const Corner& b = *pb;
    const Corner& c = *pc;
    const int w = Image_.Width, h = Image_.Height;
    // Corners may lie far outside the picture: clamp before converting to int.
    const auto pixel = [](float v, int limit) { return int(std::clamp(v, -1.0f, float(limit))); };
    const int x0 = std::max(0, pixel(std::floor(std::min({a.X, b.X, c.X})), w));
    const int x1 = std::min(w - 1, pixel(std::ceil(std::max({a.X, b.X, c.X})), w));
    const int y0 = std::max(0, pixel(std::floor(std::min({a.Y, b.Y, c.Y})), h));
    const int y1 = std::min(h - 1, pixel(std::ceil(std::max({a.Y, b.Y, c.Y})), h));
    // Triangles beside the picture end here at no cost to the budget: wholly to the left gives x0
    // = 0 and x1 = -1, wholly to the right x0 = w and x1 = w - 1.
    if (x0 > x1 || y0 > y1) return;
    // The whole box is charged, not just the pixels inside the triangle, because the loops visit
    // all of it. A box of 10 x 5 pixels costs 50 even for a sliver. Once one does not fit, the
    // flag makes drawPolygon turn later polygons away.
    const std::size_t box = std::size_t(x1 - x0 + 1) * std::size_t(y1 - y0 + 1);
    if (box > CoverageLeft_) {
        CoverageReached_ = true;
        return;
    }
    CoverageLeft_ -= box;

    // The three edge values add up to the doubled area, so this scales them to weights that add up
    // to 1.
    const float inv = float(1 / area);
    // Edge functions at pixel centres, each the weight of the corner opposite the edge.
    const auto edge = [](const Corner& p, const Corner& q, float x, float y) {
        return (q.X - p.X) * (y - p.Y) - (q.Y - p.Y) * (x - p.X);
    };
    // How much each edge function changes per step, so the loops only add. The corner pairs must
    // match the edge calls below: b-c for A, c-a for B, a-b for C.
    const float dxA = -(c.Y - b.Y), dxB = -(a.Y - c.Y), dxC = -(b.Y - a.Y); // per pixel to the right
    const float dyA = c.X - b.X, dyB = a.X - c.X, dyC = b.X - a.X;          // per row down
    const float sx = float(x0) + 0.5f, sy = float(y0) + 0.5f;
    float rowA = edge(b, c, sx, sy), rowB = edge(c, a, sx, sy), rowC = edge(a, b, sx, sy);

    // Perspective-correct: U / depth, V / depth and light / depth interpolate linearly on the screen.
    const float au = a.U * a.IZ, bu = b.U * b.IZ, cu = c.U * c.IZ;
    const float av = a.V * a.IZ, bv = b.V * b.IZ, cv = c.V * c.IZ;
    const float al = a.Light * a.IZ, bl = b.Light * b.IZ, cl = c.Light * c.IZ;
    const bool textured = surface.Page != nullptr;

    for (int y = y0; y <= y1; ++y, rowA += dyA, rowB += dyB, rowC += dyC) {
        float wa = rowA, wb = rowB, wc = rowC;
        const std::size_t row = std::size_t(y) * std::size_t(w);
        for (int x = x0; x <= x1; ++x, wa += dxA, wb += dxB, wc += dxC) {
            // A centre exactly on an edge counts as inside, so a quad's two halves leave no gap
            // there along their diagonal.
            if (wa < 0 || wb < 0 || wc < 0) continue;
            const float ba = wa * inv, bb = wb * inv, bc = wc * inv;
            const float iz = ba * a.IZ + bb * b.IZ + bc * c.IZ;
            const std::size_t at = row + std::size_t(x);
            // Larger means nearer: depth 100 is stored as 0.01, so a pixel at depth 200 (0.005) is
            // skipped behind it. On a tie the polygon drawn first stays.
            if (iz <= Depth_[at]) continue;
            const float z = 1 / iz;
            const float light = (ba * al + bb * bl + bc * cl) * z;
            float r, g, bl2;
            if (textured) {
                // The right and bottom corners lie on the edge after the last texel, so the clamp
                // keeps sampling out of the neighbouring texture: with U0 = 64 and U1 = 128, a U
                // of 128 reads texel 127.
                const int u = std::clamp(int(std::floor((ba * au + bb * bu + bc * cu) * z)), surface.U0, surface.U1 - 1);
                const int v = std::clamp(int(std::floor((ba * av + bb * bv + bc * cv) * z)), surface.V0, surface.V1 - 1);
                const std::uint8_t* t = surface.Page + (std::size_t(v) * kPageTexels + std::size_t(u)) * 3;
                // Leaves before colour, depth and id are written, so that what lies behind the
                // hole shows and can be picked.
                if (IsSeeThrough(t)) continue;
                r = t[0];
                g = t[1];
                bl2 = t[2];
            } else {
                r = surface.Colour.R;
                g = surface.Colour.G;
                bl2 = surface.Colour.B;
            }
            const std::uint32_t colour = Pack(r * light, g * light, bl2 * light);
            // A blended pixel leaves the depth alone, so further blended polygons behind it still
            // mix in. It does take over the id, so picking finds the last one drawn there.
            if (blended) {
                Image_.Pixels[at] = Average(Image_.Pixels[at], colour);
            } else {
                Image_.Pixels[at] = colour;
                Depth_[at] = iz;
            }
            Ids_[at] = id;
        }
    }
}

void Renderer::DrawLine(const Projection& p, Vec3 from, Vec3 to, Rgb colour, bool depthTested, bool dashed) {
    DrawViewLine(p, p.View(from), p.View(to), colour, depthTested, dashed);
}

// Takes view-space points, by value because clipping moves them. Lines write neither depth nor
// ids, so they hide no later polygon and picking goes through them.
void Renderer::DrawViewLine(const Projection& p, Vec3 a, Vec3 b, Rgb colour, bool depthTested, bool dashed) {
    // Cut the part behind the camera off.
    if (!p.Visible(a) && !p.Visible(b)) return;
    if (!p.Visible(a) || !p.Visible(b)) {
        // Move the end behind the camera onto a plane just in front of it.
        Vec3& behind = p.Visible(a) ? b : a;
        const Vec3& front = p.Visible(a) ? a : b;
        // Slightly beyond the near distance, because Visible wants a depth strictly greater than
        // it.
        const double plane = p.Near() * 1.001;
        // The share of the way from the front end to the plane: from depth 300 to -100 with the
        // plane at 100, t = 200 / 400 = 0.5. The ends lie on different sides of the near distance,
        // so the divisor is not 0.
        const double t = (front.Z - plane) / (front.Z - behind.Z);
        behind = front + t * (behind - front);
        behind.Z = plane;
    }
    double x0 = p.ScreenX(a), y0 = p.ScreenY(a), x1 = p.ScreenX(b), y1 = p.ScreenY(b);
    double iz0 = 1 / a.Z, iz1 = 1 / b.Z;
    // Clip to the picture (Liang-Barsky), keeping 1 / depth in step.
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double maxX = Image_.Width - 1, maxY = Image_.Height - 1;
    // One pair per picture edge; the line is inside where t * pp <= q. A negative pp means it
    // enters there, a positive one that it leaves. With x0 = -50 and dx = 100 the left edge gives
    // -50 / -100, so t0 = 0.5, where x is 0.
    const double pq[4][2] = {{-dx, x0}, {dx, maxX - x0}, {-dy, y0}, {dy, maxY - y0}};
    for (const auto& [pp, q] : pq) {
        // Parallel to this edge: either wholly outside it or not limited by it.
        if (pp == 0) {
            if (q < 0) return;
            continue;
        }
        const double r = q / pp;
        if (pp < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return;
    }
    const double cx0 = x0 + t0 * dx, cy0 = y0 + t0 * dy, cx1 = x0 + t1 * dx, cy1 = y0 + t1 * dy;
    const double ciz0 = iz0 + t0 * (iz1 - iz0), ciz1 = iz0 + t1 * (iz1 - iz0);
    // One step per pixel along the longer axis, plus the end point, so the line has no holes: 0 to
    // 10 takes 11 steps. A single point takes one step, and t is then set to 0 to avoid 0 / 0.
    const int steps = int(std::ceil(std::max(std::abs(cx1 - cx0), std::abs(cy1 - cy0)))) + 1;
    const std::uint32_t packed = Pack(colour);
    for (int i = 0; i < steps; ++i) {
        // Four steps drawn, four left out, counted from the clipped start.
        if (dashed && (i / 4) % 2) continue;
        const double t = steps == 1 ? 0 : double(i) / (steps - 1);
        const int x = int(std::lround(cx0 + t * (cx1 - cx0))), y = int(std::lround(cy0 + t * (cy1 - cy0)));
        if (x < 0 || y < 0 || x >= Image_.Width || y >= Image_.Height) continue;
        const std::size_t at = std::size_t(y) * std::size_t(Image_.Width) + std::size_t(x);
        if (depthTested && float(ciz0 + t * (ciz1 - ciz0)) < Depth_[at]) continue;
        Image_.Pixels[at] = packed;
    }
}

void Renderer::DrawJoint(const Projection& p, Vec3 at, Rgb colour) {
    const Vec3 v = p.View(at);
    if (!p.Visible(v)) return;
    const double sx = p.ScreenX(v), sy = p.ScreenY(v);
    // Written as a negation so that NaN is rejected too. It also keeps the values small enough to
    // round to int; the margin of 8 leaves room for dots that reach in from outside.
    if (!(sx > -8 && sy > -8 && sx < Image_.Width + 8 && sy < Image_.Height + 8)) return;
    const int cx = int(std::lround(sx)), cy = int(std::lround(sy));
    const std::uint32_t packed = Pack(colour);
    for (int y = cy - 3; y <= cy + 3; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x) {
            if (x < 0 || y < 0 || x >= Image_.Width || y >= Image_.Height) continue;
            // Rounds the 7 x 7 square into a dot: offset (3, 1) gives 10 and stays, (3, 2) gives
            // 13 and goes.
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > 10) continue;
            Image_.Pixels[std::size_t(y) * std::size_t(Image_.Width) + std::size_t(x)] = packed;
        }
}

const RenderImage& Renderer::Render(const Scene& scene, const RenderCamera& camera, const RenderOptions& options,
                                    int width, int height) {
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    Image_.Width = width;
    Image_.Height = height;
    Image_.Pixels.assign(pixels, Pack(kBackground));
    Depth_.assign(pixels, 0.0f);
    Ids_.assign(pixels, 0);
    Drawn_.clear();
    Blended_.clear();
    Skipped_ = 0;
    PolygonsReached_ = CoverageReached_ = false;
    // At 640 x 480 this is 307,200 * 1024 = 314,572,800 box pixels for the frame.
    CoverageLeft_ = kMaxCoverage * pixels;

    const Projection p(camera, width, height);
    // Without texture pages the textured mode falls back to the flat colour.
    const bool textured = options.Mode == ViewMode::Textured && scene.Pages != nullptr;
    std::size_t budget = kMaxPolygons;

    // Corners of one polygon on the screen; false when one lies behind the camera.
    const auto cornersOf = [&](const MeshPolygon& polygon, Corner (&out)[4]) {
        for (std::size_t i = 0; i < polygon.Corners; ++i) {
            const Vec3& v = View_[polygon.Vertices[i]];
            // One corner too near drops the whole polygon; unlike lines, polygons are not cut at
            // the near plane.
            if (!p.Visible(v)) return false;
            out[i].X = float(p.ScreenX(v));
            out[i].Y = float(p.ScreenY(v));
            out[i].IZ = float(1 / v.Z);
            out[i].Light = Light_[polygon.Vertices[i]];
        }
        return true;
    };
    // The polygon's signed area on the screen: front faces run clockwise, which is positive with Y down.
    const auto front = [](const Corner (&c)[4], std::size_t n) {
        // Sums the cross products of neighbouring corners, twice the area: (0, 0), (10, 0), (10,
        // 10) gives 0 + 100 + 0, a front face. Polygons seen edge-on give 0 and are dropped.
        double area = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Corner& a = c[i];
            const Corner& b = c[(i + 1) % n];
            area += double(a.X) * b.Y - double(b.X) * a.Y;
        }
        return area > 0;
    };
    // Draws one polygon, or keeps it for the blended pass.
    const auto drawPolygon = [&](std::uint32_t meshIndex, std::uint32_t polygonIndex, bool blendedPass) {
        const DecodedMesh& mesh = *scene.Meshes[meshIndex].Mesh;
        const MeshPolygon& polygon = mesh.Polygons[polygonIndex];
        Corner c[4];
        if (!cornersOf(polygon, c) || !front(c, polygon.Corners)) return;
        // Comes after culling, so that Skipped_ counts only polygons that face the viewer.
        if (CoverageReached_) {
            ++Skipped_;
            return;
        }
        Surface surface;
        bool blended = false;
        bool faceLight = false;
        if (textured) {
            const PolygonTexture t = TextureOf(polygon, scene.Table, *scene.Pages);
            blended = t.Blended;
            // Put off before it gets an id, so it enters Drawn_ once, in the blended pass. Flat
            // mode never reaches this and draws such polygons as opaque.
            if (blended && !blendedPass) {
                Blended_.push_back({meshIndex, polygonIndex});
                return;
            }
            // A faulty rectangle may reach outside the bitmap, so no page pointer is taken and the
            // colour path is used instead.
            if (t.Fault != TextureFault::None) {
                surface.Colour = kMarkedColour;
                faceLight = true;
            } else {
                surface.Page = scene.Pages->Texel(t.Page, 0, 0);
                surface.U0 = t.Rectangle.X;
                surface.U1 = t.Rectangle.X + t.Rectangle.Width;
                surface.V0 = t.Rectangle.Y;
                surface.V1 = t.Rectangle.Y + t.Rectangle.Height;
                for (std::size_t i = 0; i < polygon.Corners; ++i) {
                    c[i].U = t.Corners[i].U;
                    c[i].V = t.Corners[i].V;
                }
            }
        } else {
            surface.Colour = kFlatColour;
            faceLight = true;
        }
        // place marks either all vertices of a mesh with -1 or none for want of normals, so the
        // first corner answers for the polygon.
        if (faceLight || c[0].Light < 0) {
            // The format's winding makes (v1 - v0) x (v2 - v0) point inwards.
            const Vec3& a = View_[polygon.Vertices[0]];
            const float light = Brightness(-1.0 * Cross(View_[polygon.Vertices[1]] - a,
                                                        View_[polygon.Vertices[2]] - a));
            for (Corner& corner : c) corner.Light = light;
        }
        Drawn_.push_back({meshIndex, polygonIndex});
        // Taken after the push, so it is the index plus 1 and 0 stays free for pixels without a
        // polygon. Both halves of a quad share it.
        const auto id = std::uint32_t(Drawn_.size());
        DrawTriangle(c[0], c[1], c[2], surface, blended, id);
        if (polygon.Corners == 4) DrawTriangle(c[0], c[2], c[3], surface, blended, id);
    };

    // Each mesh's vertices into view space with their brightness, then its polygons.
    const auto place = [&](std::uint32_t meshIndex) {
        const SceneMesh& m = scene.Meshes[meshIndex];
        const DecodedMesh& mesh = *m.Mesh;
        View_.clear();
        Light_.clear();
        const bool shades = mesh.Shaded;
        // Normals count only when there is one for each vertex, which also keeps the index below
        // in range.
        const bool normals = !mesh.Shaded && mesh.Normals.size() == mesh.Vertices.size();
        for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
            const MeshVertex& v = mesh.Vertices[i];
            View_.push_back(p.View(m.Place.Apply({double(v.X), double(v.Y), double(v.Z)})));
            if (shades) {
                Light_.push_back(float(ShadeBrightness(ShadeOf(mesh, i))));
            } else if (normals) {
                const MeshVertex& n = mesh.Normals[i];
                Light_.push_back(Brightness(p.Turn(Rotate(m.Place, {double(n.X), double(n.Y), double(n.Z)}))));
            } else {
                Light_.push_back(-1); // lit by the face instead
            }
        }
    };

    for (std::uint32_t mi = 0; mi < scene.Meshes.size(); ++mi) {
        const SceneMesh& m = scene.Meshes[mi];
        if (!m.Mesh) continue;
        const std::size_t count = m.Mesh->Polygons.size();
        // A mesh is drawn whole or not at all, and a later, smaller one may still fit: after
        // 150,000 polygons one of 60,000 is skipped, but one of 40,000 is drawn. Culled polygons
        // use up the budget too.
        if (count > budget) {
            Skipped_ += count;
            PolygonsReached_ = true;
            continue;
        }
        budget -= count;
        place(mi);
        // Edges are drawn without a depth test or ids, so Drawn_ stays empty and PolygonAt finds
        // nothing.
        if (options.Mode == ViewMode::Wire) {
            for (const MeshPolygon& polygon : m.Mesh->Polygons)
                for (std::size_t i = 0; i < polygon.Corners; ++i)
                    DrawViewLine(p, View_[polygon.Vertices[i]], View_[polygon.Vertices[(i + 1) % polygon.Corners]],
                                 kWireColour, false, false);
            continue;
        }
        for (std::uint32_t pi = 0; pi < count; ++pi) drawPolygon(mi, pi, false);
    }

    // Drawn after the opaque polygons, whose depth hides it, and before the blended ones, which
    // tint it.
    if (options.Grid) {
        // The grid reaches past the object, whatever its size; an object far
        // larger than a room gets a coarser grid (four times the step, as
        // often as needed), so that the lines stay at most kMaxGridLines a
        // side and drawing them costs the same for any object.
        double step = kGridStep;
        while (std::max(camera.Radius * 1.6, kFloorSquare) / step > kMaxGridLines && std::isfinite(step)) step *= 4;
        // Rounded up to whole steps. A radius of 100,000 needs 160,000 units: step 256 would take
        // 625 lines, so the step becomes 1024 and the reach 157 * 1024 = 160,768.
        const double reach = std::ceil(std::max(camera.Radius * 1.6, kFloorSquare) / step) * step;
        // Snapped to the step, so the lines keep their places on the floor when the target moves.
        const double cx = std::round(camera.Target.X / step) * step;
        const double cz = std::round(camera.Target.Z / step) * step;
        for (double d = -reach; d <= reach; d += step) {
            const bool majorX = std::fmod(std::abs(cx + d), kFloorSquare) < 1;
            DrawLine(p, {cx + d, 0, cz - reach}, {cx + d, 0, cz + reach}, majorX ? kGridMajorColour : kGridMinorColour, true, false);
            const bool majorZ = std::fmod(std::abs(cz + d), kFloorSquare) < 1;
            DrawLine(p, {cx - reach, 0, cz + d}, {cx + reach, 0, cz + d}, majorZ ? kGridMajorColour : kGridMinorColour, true, false);
        }
    }

    // Semi-transparent polygons over everything opaque, in the order they come.
    std::uint32_t placed = std::uint32_t(-1);
    // View_ and Light_ still hold another mesh after the first pass, so they are filled again. The
    // list is in mesh order, so this happens once per mesh.
    for (const Deferred& d : Blended_) {
        if (d.Mesh != placed) {
            place(d.Mesh);
            placed = d.Mesh;
        }
        drawPolygon(d.Mesh, d.Polygon, true);
    }

    if (options.Boxes)
        for (const SceneBox& box : scene.Boxes) {
            const auto& b = box.Box;
            const double x[2] = {b[0], b[1]}, y[2] = {b[2], b[3]}, z[2] = {b[4], b[5]};
            // i and j pick one of the four parallel edges in each of the three directions, 12 in
            // all.
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) {
                    DrawLine(p, {x[0], y[i], z[j]}, {x[1], y[i], z[j]}, box.Colour, false, true);
                    DrawLine(p, {x[i], y[0], z[j]}, {x[i], y[1], z[j]}, box.Colour, false, true);
                    DrawLine(p, {x[i], y[j], z[0]}, {x[i], y[j], z[1]}, box.Colour, false, true);
                }
        }

    if (options.Skeleton) {
        // Drawn last and without a depth test, so the skeleton shows through the body, with joints
        // on top of bones.
        for (const auto& bone : scene.Bones) DrawLine(p, bone[0], bone[1], kBoneColour, false, false);
        for (const Vec3& joint : scene.Joints) DrawJoint(p, joint, kJointColour);
    }
    return Image_;
}

// The indices refer to the scene of the last Render call. Before the first one the picture is 0 x
// 0, so every position gives nothing.
std::optional<ScenePolygon> Renderer::PolygonAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= Image_.Width || y >= Image_.Height) return std::nullopt;
    const std::uint32_t id = Ids_[std::size_t(y) * std::size_t(Image_.Width) + std::size_t(x)];
    if (id == 0) return std::nullopt;
    return Drawn_[id - 1];
}

std::string Renderer::SkippedNote() const {
    std::string note;
    if (PolygonsReached_) note = "Only the meshes up to " + std::to_string(kMaxPolygons) + " polygons are drawn";
    if (CoverageReached_)
        note += (note.empty() ? "" : "\n") + std::string("Only the polygons that fill up to ") +
                std::to_string(kMaxCoverage) + " times the picture are drawn";
    return note;
}
