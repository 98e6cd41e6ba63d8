#pragma once
// Small rigs stated in code: a movable of `meshes` meshes whose groups are
// given as (flag, dx, dy, dz), and one animation whose keyframes follow.
#include "support/WadFixture.h"

#include "pose/PoseMath.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdint>
#include <vector>

inline std::uint16_t W(int v) { return static_cast<std::uint16_t>(v); }

// One-word entries for a quarter turn about one axis, and their two-word forms.
inline constexpr std::uint16_t kQuarterX = 0x4000 | 1024, kQuarterY = 0x8000 | 1024, kQuarterZ = 0xC000 | 1024;

// Box (zeros), offset, then the rotation words.
inline std::vector<std::uint16_t> Keyframe(std::array<int, 3> offset, const std::vector<std::uint16_t>& rotations) {
    std::vector<std::uint16_t> words(6, 0);
    for (int v : offset) words.push_back(W(v));
    words.insert(words.end(), rotations.begin(), rotations.end());
    return words;
}

// A single movable of 1 + groups.size() meshes using pointers 0.., and one
// animation of one keyframe per entry of `keyframes`, each FrameSize words
// (the longest keyframe when `frameSize` is 0).
inline WadFixture RigFixture(const std::vector<std::array<std::int32_t, 4>>& groups,
                             const std::vector<std::vector<std::uint16_t>>& keyframes, std::uint8_t frameSize = 0) {
    WadFixture f;
    const auto meshes = static_cast<std::uint16_t>(groups.size() + 1);
    f.Movables = {MovableRec(7, meshes)};
    f.MeshPointers.assign(meshes, 0);
    for (const auto& g : groups) f.MeshTree.insert(f.MeshTree.end(), g.begin(), g.end());
    std::size_t size = frameSize;
    for (const auto& k : keyframes) size = std::max(size, frameSize ? 0 : k.size());
    for (auto k : keyframes) {
        k.resize(size, 0);
        f.Frames.insert(f.Frames.end(), k.begin(), k.end());
    }
    // At rate 1, frames 0 to n - 1 store n keyframes, one a frame.
    const auto end = static_cast<std::uint16_t>(keyframes.empty() ? 0 : keyframes.size() - 1);
    f.Animations = {Anim().Size(static_cast<std::uint8_t>(size)).Frames(0, end).Rate(1)};
    return f;
}

MATCHER_P3(Near, x, y, z, "is near (" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")") {
    (void)result_listener;
    const double eps = 1e-9;
    return std::abs(arg.X - x) < eps && std::abs(arg.Y - y) < eps && std::abs(arg.Z - z) < eps;
}
