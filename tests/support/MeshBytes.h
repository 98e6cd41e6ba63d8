#pragma once
// The bytes of small meshes, written by hand for tests that need MeshData.
#include <cstdint>
#include <vector>

// Appends `v` as a little-endian 16-bit word.
void Put16(std::vector<std::uint8_t>& bytes, int v);

// One triangle over (0, 0, 0), (size, 0, 0) and (0, size, 0) with texture
// entry 0, no normals and no shades; 46 bytes.
std::vector<std::uint8_t> TriangleMesh(int size);
// The same triangle with a stored normal of (0, 0, z) at each corner: its
// front faces -z (the game winds its polygons clockwise), so a z above 0
// points into it.
std::vector<std::uint8_t> TriangleMeshWithNormals(int size, int z);
