#pragma once
// Where each value of a record lies in its file. The layout has no gaps, so
// every offset follows from the counts alone; sums are 64-bit because a
// record's sections together may exceed 4 GiB of offsets.
#include "Wad.h"
#include "WadLayout.h"

#include <array>
#include <cstdint>

class TWadOffsets {
public:
    explicit TWadOffsets(const TWad& wad);

    // File offset of the section's 32-bit count field.
    std::uint64_t Count(WadSection s) const { return count_[static_cast<int>(s)]; }
    // File offset of element `index` of the section (for MeshData and the word
    // sections, of word `index`), plus `fieldOffset` bytes into that element.
    std::uint64_t Element(WadSection s, std::uint64_t index, std::uint64_t fieldOffset = 0) const {
        return Count(s) + 4 + index * SectionInfo(s).ElementSize + fieldOffset;
    }
    // Offset just past the last section: the size of the file the record saves to.
    std::uint64_t End() const { return end_; }

private:
    std::array<std::uint64_t, kWadSectionCount> count_{};
    std::uint64_t end_ = 0;
};
