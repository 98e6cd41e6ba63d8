#pragma once
// A glTF 2.0 document as the export builds it: one binary buffer with its
// views, accessors over them, meshes, nodes, materials over page images, and
// animations. Only what the export needs; indexes refer into the vectors
// here, and every name is printable ASCII made by the export itself.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class GltfFormat {
    Binary, // .glb: JSON and buffer in one file, images in the buffer
    Json,   // .gltf: JSON only, the buffer and the images as data URIs
};

inline constexpr std::int32_t kGltfFloat = 5126;
inline constexpr std::int32_t kGltfUnsignedByte = 5121;
inline constexpr std::int32_t kGltfUnsignedShort = 5123;
inline constexpr std::int32_t kGltfUnsignedInt = 5125;
inline constexpr std::int32_t kGltfArrayBuffer = 34962;
inline constexpr std::int32_t kGltfElementArrayBuffer = 34963;
inline constexpr std::int32_t kGltfPoints = 0;
inline constexpr std::int32_t kGltfTriangles = 4;

struct GltfBufferView {
    std::uint64_t Offset = 0, Length = 0;
    std::int32_t Target = 0; // 0: none (animation data)
};

struct GltfAccessor {
    std::int32_t View = 0;
    std::int32_t ComponentType = kGltfFloat;
    std::uint64_t Count = 0;
    const char* Type = "SCALAR"; // SCALAR, VEC2, VEC3, VEC4, MAT4
    std::vector<float> Min, Max; // written when not empty
};

struct GltfPrimitive {
    std::vector<std::pair<const char*, std::int32_t>> Attributes; // name, accessor
    std::int32_t Indices = -1;
    std::int32_t Material = -1;
    std::int32_t Mode = kGltfTriangles;
};

struct GltfMesh {
    std::string Name;
    std::vector<GltfPrimitive> Primitives;
};

struct GltfNode {
    std::string Name;
    std::int32_t Mesh = -1;
    std::int32_t Skin = -1;
    std::vector<std::int32_t> Children;
    std::array<float, 3> Translation{};
};

// Joints that move the vertices of the meshes that name the skin; a vertex
// of the bind pose goes to joint space by the joint's inverse bind matrix.
struct GltfSkin {
    std::string Name;
    std::int32_t InverseBindMatrices = -1; // a MAT4 accessor, one per joint
    std::int32_t Skeleton = -1;            // the joints' common root
    std::vector<std::int32_t> Joints;
};

struct GltfMaterial {
    std::string Name;
    std::int32_t Texture = -1; // -1: a plain colour, BaseColour alone
    std::array<float, 4> BaseColour{1, 1, 1, 1};
    bool Blend = false;        // semi-transparent: BLEND; otherwise MASK (see-through texels cut away)
};

struct GltfChannel {
    std::int32_t Sampler = 0;
    std::int32_t Node = 0;
    const char* Path = "rotation"; // or "translation"
};

struct GltfAnimation {
    std::string Name;
    std::vector<std::pair<std::int32_t, std::int32_t>> Samplers; // input accessor, output accessor (LINEAR)
    std::vector<GltfChannel> Channels;
};

struct GltfDocument {
    std::vector<std::uint8_t> Buffer;
    std::vector<GltfBufferView> Views;
    std::vector<GltfAccessor> Accessors;
    std::vector<GltfMesh> Meshes;
    std::vector<GltfNode> Nodes;
    std::vector<std::int32_t> SceneNodes;
    std::vector<GltfSkin> Skins;
    std::string SceneName; // the object's slot name; empty: the scene has no name
    std::vector<GltfMaterial> Materials;
    // One PNG per image and one texture over each (nearest, clamp to edge);
    // texture i shows image i. The bytes belong to the caller (shared by
    // every export of a run) and must outlive the document.
    std::vector<std::span<const std::uint8_t>> Images;
    std::vector<GltfAnimation> Animations;

    // Appends `bytes` as a view of its own, starting on a 4-byte boundary.
    std::int32_t AddView(std::span<const std::uint8_t> bytes, std::int32_t target);
    // A view over `values` and an accessor of `count` elements of `type` over it.
    std::int32_t AddFloats(std::span<const float> values, const char* type, std::int32_t target,
                           bool withBounds);
    std::int32_t AddIndices(std::span<const std::uint32_t> indices, std::uint32_t vertexCount);
    // A VEC4 accessor of joint indices (bytes, or shorts past 255) for a vertex attribute.
    std::int32_t AddJoints(std::span<const std::uint16_t> joints);
};

// The file's bytes: a .glb, or the .gltf's JSON with everything embedded.
std::vector<std::uint8_t> EncodeGltf(const GltfDocument& document, GltfFormat format);

// An upper bound of the bytes EncodeGltf writes for a document whose buffer
// holds `bufferBytes`, whose images hold `imageBytes` and whose JSON is at
// most `jsonBytes` long, so that the work can be refused before it is done.
std::uint64_t GltfFileBytesBound(std::uint64_t bufferBytes, std::uint64_t imageBytes, std::uint64_t jsonBytes,
                                 GltfFormat format);
