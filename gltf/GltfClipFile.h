#pragma once
// What the import reads of a glTF file: the node tree with each node's rest
// transform, the inverse bind matrix of each skin joint, and the animations'
// channels on node rotations, translations and scales with their keys. Read
// through tinygltf (both encodings; a .gltf's buffers from data URIs or from
// files beside it), then checked here, so that everything after works on
// plain, consistent values: every index in range, the node tree a forest,
// key times finite and increasing, values finite and rotations unit
// quaternions. Images are never read.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A column-major 4x4 matrix, as glTF stores one.
using GltfMatrix = std::array<double, 16>;

struct ClipNode {
    std::string Name;
    std::int32_t Parent = -1;
    std::int64_t Depth = 0; // ancestors above it (a root: 0)
    // The rest transform: the node's matrix, or its TRS composed.
    GltfMatrix Rest{};
    std::array<double, 3> Translation{0, 0, 0};
    std::array<double, 4> Rotation{0, 0, 0, 1}; // x, y, z, w
    std::array<double, 3> Scale{1, 1, 1};
    // Of the first skin that lists the node as a joint; none for other nodes.
    std::optional<GltfMatrix> InverseBind;
};

enum class ClipPath { Translation, Rotation, Scale };
enum class ClipInterpolation { Linear, Step, CubicSpline };

struct ClipChannel {
    std::int32_t Node = 0;
    ClipPath Path = ClipPath::Rotation;
    ClipInterpolation Interpolation = ClipInterpolation::Linear;
    std::vector<double> Times; // seconds, increasing, at least one
    // Components() values per key; a cubic spline holds in-tangent, value and
    // out-tangent for each key, in that order.
    std::vector<double> Values;

    std::size_t Components() const { return Path == ClipPath::Rotation ? 4 : 3; }
};

struct ClipAnimation {
    std::string Name;
    std::vector<ClipChannel> Channels; // those on rotation, translation and scale of a node
    double End = 0;                    // the last key time of any channel
};

struct GltfClipFile {
    std::vector<ClipNode> Nodes;
    std::vector<ClipAnimation> Animations;
};

// How far a rotation key's length may lie from 1 and still count as a unit
// quaternion (exporters write floats, normalised to about 1e-7).
inline constexpr double kUnitQuaternionTolerance = 1e-3;

// Reads a .glb (by its magic) or a .gltf whose buffers that are no data URI
// lie in `folder` (regular files there, none larger than `fileLimit` bytes).
// Throws PellomarError with what is wrong (the caller names the file).
GltfClipFile ReadGltfClips(std::span<const std::uint8_t> bytes, const std::string& folder, std::uint64_t fileLimit);

// Node rest transforms as matrices: the product of two, and the TRS one.
GltfMatrix MatrixProduct(const GltfMatrix& a, const GltfMatrix& b);
GltfMatrix TrsMatrix(const std::array<double, 3>& t, const std::array<double, 4>& q, const std::array<double, 3>& s);
