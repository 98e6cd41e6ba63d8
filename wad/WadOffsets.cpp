#include "WadOffsets.h"

#include <algorithm>

namespace {

// A loaded record never holds a negative count; one that does takes no bytes.
std::uint64_t Units(std::int32_t count) { return static_cast<std::uint64_t>(std::max<std::int32_t>(count, 0)); }

} // namespace

TWadOffsets::TWadOffsets(const TWad& wad) {
    std::uint64_t at = 4; // after Version
    ForEachSection([&](const auto& row) {
        count_[static_cast<std::size_t>(row.Section)] = at;
        at += 4 + Units(row.Count(wad)) * row.Info.ElementSize;
    });
    end_ = at;
}
