#include "MeshGeometry.h"

#include "pose/MeshDecode.h"
#include "pose/ShadeLight.h"
#include "pose/Textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace {

Vec3 At(const MeshVertex& v) { return {double(v.X), double(v.Y), double(v.Z)}; }

// The polygon's outward normal in the WAD's axes, not normalised: its front
// is clockwise, so (v1 - v0) x (v2 - v0) points inward. A quad takes the
// cross product of its diagonals, which weighs both of its halves.
Vec3 FaceNormal(const DecodedMesh& mesh, const MeshPolygon& p) {
    const auto v = [&](int i) { return At(mesh.Vertices[p.Vertices[std::size_t(i)]]); };
    const Vec3 inward = p.Corners == 4 ? Cross(v(2) - v(0), v(3) - v(1)) : Cross(v(1) - v(0), v(2) - v(0));
    return -1.0 * inward;
}

// The outward normal of the triangle of a polygon's corners a, b, c.
Vec3 TriangleNormal(const DecodedMesh& mesh, const MeshPolygon& p, std::size_t a, std::size_t b, std::size_t c) {
    const auto v = [&](std::size_t i) { return At(mesh.Vertices[p.Vertices[i]]); };
    return -1.0 * Cross(v(b) - v(a), v(c) - v(a));
}

// Whether a polygon's texture can be shown: its page holds rows and its
// rectangle lies inside the 256 x 256 page image (on a short last page the
// rows the bitmap lacks are see-through there).
bool Showable(const PolygonTexture& t) {
    return t.Fault == TextureFault::None || (t.Fault == TextureFault::OutsidePage && t.Rectangle.InsidePage());
}

// The primitive that gathers one material's polygons, with its split vertices.
struct Gatherer {
    PrimitiveGeometry Geometry;
    // (vertex, u, v, normal) to its index in the primitive.
    std::map<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t, std::array<float, 3>>, std::uint32_t> Seen;
};

// Per-vertex normals of a shaded mesh, averaged from its polygons (longer
// cross products weigh more: larger polygons); a vertex no polygon uses
// points up.
std::vector<Vec3> AveragedNormals(const DecodedMesh& mesh) {
    std::vector<Vec3> sums(mesh.Vertices.size());
    for (const MeshPolygon& p : mesh.Polygons) {
        const Vec3 n = FaceNormal(mesh, p);
        for (std::size_t c = 0; c < p.Corners; ++c) sums[p.Vertices[c]] = sums[p.Vertices[c]] + n;
    }
    return sums;
}

std::array<float, 3> UnitOr(Vec3 preferred, Vec3 fallback) {
    std::array<float, 3> d = GltfSpace::Direction(preferred);
    if (d == std::array<float, 3>{}) d = GltfSpace::Direction(fallback);
    if (d == std::array<float, 3>{}) d = GltfSpace::Direction({0, -1, 0}); // up, for a polygon without area
    return d;
}

PrimitiveGeometry PointsOf(const DecodedMesh& mesh, const GltfSpace& space) {
    PrimitiveGeometry points;
    points.Points = true;
    for (const MeshVertex& v : mesh.Vertices) {
        const auto p = space.Point(At(v));
        points.Positions.insert(points.Positions.end(), p.begin(), p.end());
    }
    return points;
}

} // namespace

MeshGeometry BuildMeshGeometry(const DecodedMesh& mesh, std::span<const TWadTexture> table, const TexturePages& pages,
                               const GltfSpace& space) {
    MeshGeometry out;
    if (mesh.Vertices.empty()) return out;
    if (mesh.Polygons.empty()) {
        out.Primitives.push_back(PointsOf(mesh, space));
        return out;
    }
    const std::vector<Vec3> averaged = mesh.Shaded ? AveragedNormals(mesh) : std::vector<Vec3>();
    // Materials in the order their first polygon comes.
    std::vector<Gatherer> gatherers;
    std::map<std::pair<std::int32_t, bool>, std::size_t> byMaterial;
    for (const MeshPolygon& polygon : mesh.Polygons) {
        const PolygonTexture texture = TextureOf(polygon, table, pages);
        const bool showable = Showable(texture);
        if (!showable) ++out.UntexturedPolygons;
        const std::pair<std::int32_t, bool> material{showable ? std::int32_t(texture.Page) : -1, texture.Blended};
        auto [slot, added] = byMaterial.emplace(material, gatherers.size());
        if (added) {
            gatherers.emplace_back();
            gatherers.back().Geometry.Page = material.first;
            gatherers.back().Geometry.Blended = material.second;
        }
        Gatherer& g = gatherers[slot->second];
        PrimitiveGeometry& geometry = g.Geometry;
        const Vec3 face = FaceNormal(mesh, polygon);

        // Each corner once per triangle it belongs to: a normal that points
        // into that triangle is turned outward, so that a renderer lighting by
        // normals lights the face (a quad's two triangles may then give a
        // shared corner two normals, and it is split).
        const auto corner = [&](std::size_t c, Vec3 triangle) {
            const std::uint16_t v = polygon.Vertices[c];
            const TexelPoint uv = showable ? texture.Corners[c] : TexelPoint{};
            Vec3 stored = face;
            if (mesh.Shaded) stored = averaged[v];
            else if (v < mesh.Normals.size()) stored = At(mesh.Normals[v]);
            std::array<float, 3> normal = UnitOr(stored, face);
            const std::array<float, 3> outward = GltfSpace::Direction(triangle);
            if (normal[0] * outward[0] + normal[1] * outward[1] + normal[2] * outward[2] < 0) {
                for (float& n : normal) n = -n;
                ++(mesh.Shaded ? out.FlippedAveragedNormals : out.FlippedStoredNormals);
            }
            auto [known, fresh] = g.Seen.emplace(std::tuple{v, uv.U, uv.V, normal}, std::uint32_t(geometry.VertexCount()));
            if (!fresh) return known->second;
            const auto p = space.Point(At(mesh.Vertices[v]));
            geometry.Positions.insert(geometry.Positions.end(), p.begin(), p.end());
            geometry.Normals.insert(geometry.Normals.end(), normal.begin(), normal.end());
            geometry.Uvs.push_back(float(uv.U) / kPageTexels);
            geometry.Uvs.push_back(float(uv.V) / kPageTexels);
            if (mesh.Shaded) {
                // Vertex colours cannot exceed 1: the brightness above the texture's colour is clamped.
                const float brightness = float(std::min(1.0, ShadeBrightness(ShadeOf(mesh, v))));
                geometry.Colours.insert(geometry.Colours.end(), {brightness, brightness, brightness});
            }
            return known->second;
        };
        // Reversed: the WAD's clockwise front becomes glTF's counter-clockwise one.
        const auto triangle = [&](std::size_t a, std::size_t b, std::size_t c) {
            const Vec3 outward = TriangleNormal(mesh, polygon, a, b, c);
            const std::uint32_t ia = corner(a, outward), ib = corner(b, outward), ic = corner(c, outward);
            geometry.Indices.insert(geometry.Indices.end(), {ia, ic, ib});
        };
        triangle(0, 1, 2);
        if (polygon.Corners == 4) triangle(0, 2, 3);
    }
    for (Gatherer& g : gatherers) out.Primitives.push_back(std::move(g.Geometry));
    return out;
}

std::uint64_t MeshGeometryBytesBound(std::uint64_t vertices, std::uint64_t polygons) {
    // A corner of a triangle splits into at most one vertex of 3 + 3 + 2 + 3
    // floats (a quad's two triangles: six); two triangles of 4-byte indices
    // per polygon; paddings of each view.
    const std::uint64_t corners = std::max(vertices, 6 * polygons);
    return corners * 11 * 4 + polygons * 6 * 4 + 64 * 5;
}
