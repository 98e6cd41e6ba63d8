#include "MeshBytes.h"

void Put16(std::vector<std::uint8_t>& bytes, int v) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

std::vector<std::uint8_t> TriangleMesh(int size) {
    std::vector<std::uint8_t> b;
    // Centre (0, 0, 0), radius 20, three vertices, no normals, then one
    // triangle over vertices 0, 1 and 2 with texture entry 0.
    for (int v : {0, 0, 0, 20, 0, 3, 0, 0, 0, size, 0, 0, 0, size, 0, 0, 1, 8, 0, 1, 2, 0}) Put16(b, v);
    b.push_back(0); // the polygon's attributes
    b.push_back(0);
    return b;
}

std::vector<std::uint8_t> TriangleMeshWithNormals(int size, int z) {
    std::vector<std::uint8_t> b;
    for (int v : {0, 0, 0, 20, 0, 3, 0, 0, 0, size, 0, 0, 0, size, 0, 3, 0, 0, z, 0, 0, z, 0, 0, z, 1, 8, 0, 1, 2, 0})
        Put16(b, v);
    b.push_back(0);
    b.push_back(0);
    return b;
}
