#pragma once
// The one description of a WAD's sections: after the version word come
// twelve (count, elements) sections, in the order of the table below. Load,
// save, copy, file offsets, `info`, the fuzz checks and the test fixture all
// walk this table instead of naming the sections themselves.
#include <array>
#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>

enum class WadSection : int {
    Textures,
    TextureBitmap,
    MeshPointers,
    MeshData,
    Animations,
    StateChanges,
    Dispatches,
    Commands,
    MeshTree,
    Frames,
    Movables,
    StaticMeshes,
};

inline constexpr int kWadSectionCount = 12;

struct WadSectionInfo {
    const char* CountField; // name of the count field, as the user sees it
    const char* ArrayField; // name of the element array
    // Bytes per counted unit: a count of n stands for n x ElementSize bytes of
    // the array (MeshData counts 16-bit words but holds bytes).
    std::uint32_t ElementSize;
};

// A row of the section table: the section, its names and sizes, and how to
// reach its count and its array. Count(w) is the record's count field;
// Array(w) is the array of the record or of anything that names its arrays as
// the record does (the test fixture), a std::vector for every section but
// TextureBitmap, which is the record's one plain block.
template <class CountOf, class ArrayOf>
struct WadSectionRow {
    WadSection Section;
    WadSectionInfo Info;
    CountOf Count;
    ArrayOf Array;
};

template <class CountOf, class ArrayOf>
constexpr WadSectionRow<CountOf, ArrayOf> SectionRow(WadSection s, WadSectionInfo info, CountOf count, ArrayOf array) {
    return {s, info, count, array};
}

// clang-format off
inline constexpr std::tuple kWadSectionTable{
    SectionRow(WadSection::Textures,      {"TextureCount", "Textures", 8},
               [](auto& w) -> auto& { return w.TextureCount; },     [](auto& w) -> auto& { return w.Textures; }),
    SectionRow(WadSection::TextureBitmap, {"TextureSize", "TextureBitmap", 1},
               [](auto& w) -> auto& { return w.TextureSize; },      [](auto& w) -> auto& { return w.TextureBitmap; }),
    SectionRow(WadSection::MeshPointers,  {"MeshPointerCount", "MeshPointers", 4},
               [](auto& w) -> auto& { return w.MeshPointerCount; }, [](auto& w) -> auto& { return w.MeshPointers; }),
    SectionRow(WadSection::MeshData,      {"MeshWordCount", "MeshData", 2},
               [](auto& w) -> auto& { return w.MeshWordCount; },    [](auto& w) -> auto& { return w.MeshData; }),
    SectionRow(WadSection::Animations,    {"AnimationCount", "Animations", 40},
               [](auto& w) -> auto& { return w.AnimationCount; },   [](auto& w) -> auto& { return w.Animations; }),
    SectionRow(WadSection::StateChanges,  {"StateChangeCount", "StateChanges", 6},
               [](auto& w) -> auto& { return w.StateChangeCount; }, [](auto& w) -> auto& { return w.StateChanges; }),
    SectionRow(WadSection::Dispatches,    {"DispatchCount", "Dispatches", 8},
               [](auto& w) -> auto& { return w.DispatchCount; },    [](auto& w) -> auto& { return w.Dispatches; }),
    SectionRow(WadSection::Commands,      {"CommandCount", "Commands", 2},
               [](auto& w) -> auto& { return w.CommandCount; },     [](auto& w) -> auto& { return w.Commands; }),
    SectionRow(WadSection::MeshTree,      {"MeshTreeCount", "MeshTree", 4},
               [](auto& w) -> auto& { return w.MeshTreeCount; },    [](auto& w) -> auto& { return w.MeshTree; }),
    SectionRow(WadSection::Frames,        {"FrameWordCount", "Frames", 2},
               [](auto& w) -> auto& { return w.FrameWordCount; },   [](auto& w) -> auto& { return w.Frames; }),
    SectionRow(WadSection::Movables,      {"MovableCount", "Movables", 18},
               [](auto& w) -> auto& { return w.MovableCount; },     [](auto& w) -> auto& { return w.Movables; }),
    SectionRow(WadSection::StaticMeshes,  {"StaticMeshCount", "StaticMeshes", 32},
               [](auto& w) -> auto& { return w.StaticMeshCount; },  [](auto& w) -> auto& { return w.StaticMeshes; }),
};
// clang-format on

// Calls visit(row) for every row of the table, in file order.
template <class Visit>
constexpr void ForEachSection(Visit&& visit) {
    std::apply([&](const auto&... row) { (visit(row), ...); }, kWadSectionTable);
}

// True for the texture bitmap's plain block, the table's one row whose array
// is no std::vector: its size is its count, not the array's own.
template <class Array>
inline constexpr bool kIsPlainBlock = std::is_same_v<std::remove_cvref_t<Array>, std::unique_ptr<std::uint8_t[]>>;

// The count that says a std::vector `array` of the section holds exactly its
// elements (for MeshData, its bytes / 2, rounded down).
template <class Array>
constexpr std::int32_t CountFor(const WadSectionInfo& info, const Array& array) {
    return static_cast<std::int32_t>(array.size() * sizeof(array[0]) / info.ElementSize);
}

// The count field of section `s` of a record.
template <class Wad>
constexpr std::int32_t SectionCount(const Wad& wad, WadSection s) {
    std::int32_t count = 0;
    ForEachSection([&](const auto& row) {
        if (row.Section == s) count = row.Count(wad);
    });
    return count;
}

// The names and sizes of every section, indexed by WadSection.
inline constexpr std::array<WadSectionInfo, kWadSectionCount> kWadSections = [] {
    std::array<WadSectionInfo, kWadSectionCount> infos{};
    ForEachSection([&](const auto& row) { infos[static_cast<std::size_t>(row.Section)] = row.Info; });
    return infos;
}();

static_assert(std::tuple_size_v<decltype(kWadSectionTable)> == kWadSectionCount);
static_assert([] {
    int next = 0;
    bool inOrder = true;
    ForEachSection([&](const auto& row) { inOrder = inOrder && static_cast<int>(row.Section) == next++; });
    return inOrder;
}(), "the table lists the sections in file order, as WadSection numbers them");

inline constexpr const WadSectionInfo& SectionInfo(WadSection s) { return kWadSections[static_cast<int>(s)]; }

// The smallest WAD: the version and twelve zero counts.
inline constexpr std::uint32_t kEmptyWadSize = 4 + 4 * kWadSectionCount;
static_assert(kEmptyWadSize == 52);
