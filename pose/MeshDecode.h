#pragma once
// Meshes as MeshData holds them: a bounding sphere, vertices, normals or
// shades, and triangles and quads over the vertices. Decoding reads hostile
// bytes: it stays inside MeshData, checks every count against what is left
// before it allocates, and refuses a mesh it cannot read whole.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TWad;
struct MovableRig;

struct MeshVertex {
    std::int16_t X = 0, Y = 0, Z = 0;
};

struct MeshPolygon {
    std::uint8_t Corners = 3; // 3 for a triangle, 4 for a quad
    std::array<std::uint16_t, 4> Vertices{}; // the first Corners are used, each below the vertex count
    std::uint16_t Texture = 0;
    std::uint8_t Attributes = 0;
    std::uint64_t At = 0;        // byte offset of the polygon (its shape word) in MeshData
    std::uint64_t TextureAt = 0; // byte offset of the texture word in MeshData, for tools that re-index it
};

struct DecodedMesh {
    std::array<std::int16_t, 3> Centre{};
    std::int32_t Radius = 0;
    std::vector<MeshVertex> Vertices;
    std::int32_t NormalCount = 0; // normals or shades, one per vertex in a well-formed mesh
    bool Shaded = false;          // shades (one word each) instead of normals
    std::vector<MeshVertex> Normals;   // when not Shaded: one per vertex, pointing outward
    std::vector<std::int16_t> Shades;  // when Shaded: 0 fully lit to 8191 darkest
    std::vector<MeshPolygon> Polygons;
    std::uint64_t End = 0;        // byte offset just past the mesh and its padding to 4 bytes
};

// Decodes the mesh at byte `offset` of `meshData`. Throws PellomarError
// saying where and what is broken.
DecodedMesh DecodeMesh(std::span<const std::uint8_t> meshData, std::int64_t offset);

// The rig's meshes, decoded. Meshes that share a mesh pointer share one
// decoded mesh, and one offset is decoded once. A mesh that does not decode is
// empty here and its reason is in Problems (one line per such mesh, naming it).
// Overlapping meshes are damage; to keep the work in proportion to the file,
// decoding stops once the distinct offsets (decoded or refused) have read
// kDecodeBudgetFactor times the bytes of MeshData, and the meshes after that
// are reported instead.
struct RigMeshes {
    std::vector<DecodedMesh> Distinct;
    std::vector<std::int32_t> Index; // per rig mesh: into Distinct, or -1
    std::vector<std::string> Problems;

    std::size_t Count() const { return Index.size(); }
    // Mesh `i` of the rig, or nullptr when it did not decode.
    const DecodedMesh* At(std::size_t i) const { return Index[i] < 0 ? nullptr : &Distinct[std::size_t(Index[i])]; }
};
inline constexpr std::uint64_t kDecodeBudgetFactor = 4;
RigMeshes DecodeRigMeshes(const TWad& wad, const MovableRig& rig);

// What decoding the rig's meshes would cost, for a budget check before any of
// it: for each distinct offset the rig reaches, the bytes the decoder reads
// and the bytes it allocates, up to where it would stop. It walks each mesh's
// header and counts only (no vertex or polygon is read), so it costs one
// step per mesh; polygons count as quads, the longest, so it is exact but
// for the polygons, where it is a bound. It counts every distinct offset, not
// stopping where DecodeRigMeshes stops: the stop is the guard of callers
// without a budget, and a rig whose meshes overlap past the budget is refused.
std::uint64_t RigMeshesDecodeBytes(const TWad& wad, const MovableRig& rig);
// The same for the one mesh at byte `offset` (0 outside MeshData).
std::uint64_t MeshDecodeBytes(std::span<const std::uint8_t> meshData, std::int64_t offset);
