#include "WadOffsets.h"

#include <algorithm>

namespace {

// A loaded record never holds a negative count; one that does takes no bytes.
std::uint64_t Units(std::int32_t count) { return static_cast<std::uint64_t>(std::max<std::int32_t>(count, 0)); }

} // namespace

TWadOffsets::TWadOffsets(const TWad& wad) {
    const std::int32_t counts[kWadSectionCount] = {
        wad.TextureCount,  wad.TextureSize,      wad.MeshPointerCount, wad.MeshWordCount,
        wad.AnimationCount, wad.StateChangeCount, wad.DispatchCount,    wad.CommandCount,
        wad.MeshTreeCount, wad.FrameWordCount,   wad.MovableCount,     wad.StaticMeshCount,
    };
    std::uint64_t at = 4; // after Version
    for (int s = 0; s < kWadSectionCount; ++s) {
        count_[s] = at;
        at += 4 + Units(counts[s]) * kWadSections[s].ElementSize;
    }
    end_ = at;
}
