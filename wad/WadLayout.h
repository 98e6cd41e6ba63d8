#pragma once
// The twelve (count, elements) sections that follow the version word, in file order.
#include <array>
#include <cstdint>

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
    std::uint32_t ElementSize; // bytes per counted unit
};

inline constexpr std::array<WadSectionInfo, kWadSectionCount> kWadSections{{
    {"TextureCount", "Textures", 8},
    {"TextureSize", "TextureBitmap", 1},
    {"MeshPointerCount", "MeshPointers", 4},
    {"MeshWordCount", "MeshData", 2},
    {"AnimationCount", "Animations", 40},
    {"StateChangeCount", "StateChanges", 6},
    {"DispatchCount", "Dispatches", 8},
    {"CommandCount", "Commands", 2},
    {"MeshTreeCount", "MeshTree", 4},
    {"FrameWordCount", "Frames", 2},
    {"MovableCount", "Movables", 18},
    {"StaticMeshCount", "StaticMeshes", 32},
}};

inline constexpr const WadSectionInfo& SectionInfo(WadSection s) { return kWadSections[static_cast<int>(s)]; }

// The smallest WAD: the version and twelve zero counts.
inline constexpr std::uint32_t kEmptyWadSize = 4 + 4 * kWadSectionCount;
static_assert(kEmptyWadSize == 52);
