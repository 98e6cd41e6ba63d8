#pragma once
// A decoded mesh as glTF primitives: one per material (texture page, and
// whether the polygons are semi-transparent), in glTF's axes, wound
// counter-clockwise seen from the front (the WAD's front faces are
// clockwise), quads split in two triangles. A vertex is split where its
// corners differ in UV or normal.
//
// Normals: the stored normals, normalised; where a stored normal has length
// 0, the polygon's own; a normal that points into a triangle of its corner
// (a negative dot product with the triangle's own) is turned outward there. A shaded mesh (shades instead of normals) gets its
// shades as COLOR_0 (ShadeLight.h, clamped to 1) and normals averaged from
// its polygons. A mesh with vertices but no polygon becomes one primitive of
// points.
#include "GltfSpace.h"

#include <cstdint>
#include <span>
#include <vector>

struct DecodedMesh;
struct TWadTexture;
class TexturePages;

struct PrimitiveGeometry {
    std::int32_t Page = -1;  // -1: polygons whose texture cannot be shown (no image)
    bool Blended = false;    // semi-transparent polygons
    bool Points = false;     // a mesh without polygons: its vertices as points
    std::vector<float> Positions, Normals, Uvs, Colours; // 3, 3, 2 and (shaded meshes) 3 per vertex
    std::vector<std::uint32_t> Indices;                  // 3 per triangle; none for points

    std::size_t VertexCount() const { return Positions.size() / 3; }
};

struct MeshGeometry {
    std::vector<PrimitiveGeometry> Primitives; // empty for a mesh without vertices
    std::int32_t UntexturedPolygons = 0;       // polygons whose texture entry, page or rectangle is unusable
    // Corners whose stored (or, in a shaded mesh, averaged) normal pointed
    // into their triangle and was turned outward.
    std::int32_t FlippedStoredNormals = 0;
    std::int32_t FlippedAveragedNormals = 0;
};

MeshGeometry BuildMeshGeometry(const DecodedMesh& mesh, std::span<const TWadTexture> table, const TexturePages& pages,
                               const GltfSpace& space);

// At most the bytes the primitives of a mesh of `vertices` vertices and
// `polygons` polygons take in the buffer, for the budget.
std::uint64_t MeshGeometryBytesBound(std::uint64_t vertices, std::uint64_t polygons);
