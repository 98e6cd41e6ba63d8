#pragma once
// Field-for-field comparison of two WAD records, for the copy and rebuild
// tests. The element records have no padding, so comparing their bytes
// compares every field.
#include "wad/VornWadUnit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

template <class T>
std::vector<std::uint8_t> RecordBytes(const std::vector<T>& records) {
    std::vector<std::uint8_t> bytes(records.size() * sizeof(T));
    if (!bytes.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

inline std::vector<std::uint8_t> TextureBytes(const TWad& wad) {
    if (!wad.TextureBitmap || wad.TextureSize <= 0) return {};
    return {wad.TextureBitmap.get(), wad.TextureBitmap.get() + wad.TextureSize};
}

inline void ExpectSameWad(const TWad& expected, const TWad& actual) {
    EXPECT_EQ(expected.Loaded, actual.Loaded);
    EXPECT_EQ(expected.Version, actual.Version);
    auto section = [](const char* name, std::int32_t expectedCount, std::int32_t actualCount, const auto& e,
                      const auto& a) {
        EXPECT_EQ(expectedCount, actualCount) << name << " count";
        EXPECT_EQ(RecordBytes(e), RecordBytes(a)) << name;
    };
    section("Textures", expected.TextureCount, actual.TextureCount, expected.Textures, actual.Textures);
    EXPECT_EQ(expected.TextureSize, actual.TextureSize);
    EXPECT_EQ(TextureBytes(expected), TextureBytes(actual)) << "TextureBitmap";
    section("MeshPointers", expected.MeshPointerCount, actual.MeshPointerCount, expected.MeshPointers, actual.MeshPointers);
    section("MeshData", expected.MeshWordCount, actual.MeshWordCount, expected.MeshData, actual.MeshData);
    section("Animations", expected.AnimationCount, actual.AnimationCount, expected.Animations, actual.Animations);
    section("StateChanges", expected.StateChangeCount, actual.StateChangeCount, expected.StateChanges, actual.StateChanges);
    section("Dispatches", expected.DispatchCount, actual.DispatchCount, expected.Dispatches, actual.Dispatches);
    section("Commands", expected.CommandCount, actual.CommandCount, expected.Commands, actual.Commands);
    section("MeshTree", expected.MeshTreeCount, actual.MeshTreeCount, expected.MeshTree, actual.MeshTree);
    section("Frames", expected.FrameWordCount, actual.FrameWordCount, expected.Frames, actual.Frames);
    section("Movables", expected.MovableCount, actual.MovableCount, expected.Movables, actual.Movables);
    section("StaticMeshes", expected.StaticMeshCount, actual.StaticMeshCount, expected.StaticMeshes, actual.StaticMeshes);
}

// 0, 1, 2, ... as keyframe words, so a test can tell which source word landed where.
inline std::vector<std::uint16_t> NumberedWords(std::size_t count) {
    std::vector<std::uint16_t> words(count);
    for (std::size_t i = 0; i < count; ++i) words[i] = static_cast<std::uint16_t>(i);
    return words;
}

inline TWadDispatch DispatchRec(std::uint16_t low, std::uint16_t high = 0) { return TWadDispatch{low, high, 0, 0}; }
