#pragma once
// The meshes of a WAD that objects are being moved into. A mesh that the WAD
// already holds byte for byte (texture words included) is shared; a new one
// is appended to MeshData at a multiple of four bytes.
#include "wad/Wad.h"

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

class MeshPool {
public:
    // Indexes the meshes that `dest`'s mesh pointers start, as far as they
    // decode within the decoder's budget of reading MeshData a few times over.
    explicit MeshPool(TWad& dest);

    // The byte offset in the destination's MeshData of a mesh with these
    // bytes (a multiple of four long). Throws PellomarError when MeshData
    // would grow past what a signed 32-bit mesh pointer reaches.
    std::int32_t Mesh(std::span<const std::uint8_t> bytes);

private:
    TWad& dest_;
    std::unordered_map<std::string, std::int32_t> meshes_;
};
