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
};

struct DecodedMesh {
    std::array<std::int16_t, 3> Centre{};
    std::int32_t Radius = 0;
    std::vector<MeshVertex> Vertices;
    std::int32_t NormalCount = 0; // normals or shades, one per vertex in a well-formed mesh
    bool Shaded = false;          // shades (one word each) instead of normals
    std::vector<MeshPolygon> Polygons;
    std::uint64_t End = 0;        // byte offset just past the mesh and its padding to 4 bytes
};

// Decodes the mesh at byte `offset` of `meshData`. Throws PellomarError
// saying where and what is broken.
DecodedMesh DecodeMesh(std::span<const std::uint8_t> meshData, std::int64_t offset);

// The rig's meshes, decoded; a mesh that does not decode is empty here and
// its reason is in Problems (one line per such mesh, naming it).
struct RigMeshes {
    std::vector<std::optional<DecodedMesh>> Meshes; // one per rig mesh
    std::vector<std::string> Problems;
};
RigMeshes DecodeRigMeshes(const TWad& wad, const MovableRig& rig);
