#pragma once
// An exported file read back as a viewer would: the JSON, the binary buffer
// (the .glb's chunk or the .gltf's data URI), accessors as numbers and the
// images' PNG bytes.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct GltfReadBack {
    nlohmann::json Json;
    std::vector<std::uint8_t> Buffer;

    // Parses a .glb or a .gltf (by its first bytes); fails the test on a malformed file.
    static GltfReadBack Parse(std::span<const std::uint8_t> file);

    // Accessor `a` as floats (FLOAT) or integers (UNSIGNED_BYTE, UNSIGNED_SHORT, UNSIGNED_INT), component after
    // component.
    std::vector<float> Floats(std::int64_t a) const;
    std::vector<std::uint32_t> Indices(std::int64_t a) const;
    // The PNG bytes of image `i`.
    std::vector<std::uint8_t> Image(std::int64_t i) const;
};

std::vector<std::uint8_t> DecodeBase64(const std::string& text);
