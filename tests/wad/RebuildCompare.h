#pragma once
// Field-for-field comparison of two WAD records, for the copy and rebuild
// tests. The element records have no padding, so comparing their bytes
// compares every field.
#include "wad/Wad.h"
#include "wad/WadLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The bytes a section holds: a vector's elements, or the texture block's
// TextureSize bytes (none in a record that has released it).
template <class Array>
std::vector<std::uint8_t> SectionBytes(const Array& array, std::int32_t count) {
    if constexpr (kIsPlainBlock<Array>) {
        if (!array || count <= 0) return {};
        return {array.get(), array.get() + count};
    } else {
        std::vector<std::uint8_t> bytes(array.size() * sizeof(array[0]));
        if (!bytes.empty()) std::memcpy(bytes.data(), array.data(), bytes.size());
        return bytes;
    }
}

template <class T>
std::vector<std::uint8_t> RecordBytes(const std::vector<T>& records) { return SectionBytes(records, 0); }
inline std::vector<std::uint8_t> TextureBytes(const TWad& wad) { return SectionBytes(wad.TextureBitmap, wad.TextureSize); }

inline void ExpectSameWad(const TWad& expected, const TWad& actual) {
    EXPECT_EQ(expected.Loaded, actual.Loaded);
    EXPECT_EQ(expected.Version, actual.Version);
    ForEachSection([&](const auto& row) {
        EXPECT_EQ(row.Count(expected), row.Count(actual)) << row.Info.CountField;
        EXPECT_EQ(SectionBytes(row.Array(expected), row.Count(expected)), SectionBytes(row.Array(actual), row.Count(actual)))
            << row.Info.ArrayField;
    });
}

// 0, 1, 2, ... as keyframe words, so a test can tell which source word landed where.
inline std::vector<std::uint16_t> NumberedWords(std::size_t count) {
    std::vector<std::uint16_t> words(count);
    for (std::size_t i = 0; i < count; ++i) words[i] = static_cast<std::uint16_t>(i);
    return words;
}

inline TWadDispatch DispatchRec(std::uint16_t low, std::uint16_t high = 0) { return TWadDispatch{low, high, 0, 0}; }
