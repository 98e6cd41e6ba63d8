#pragma once
// The count of a section decides how many elements a routine reads from its
// array. Before trusting it, a routine that walks an in-memory record checks
// that the array really holds that many, so a damaged record cannot lead it
// outside the array.
#include "PellomarError.h"
#include "WadLayout.h"

#include <cstdint>
#include <string>

template <class Array>
void RequireCountFits(WadSection section, std::int32_t count, const Array& array) {
    const WadSectionInfo& info = SectionInfo(section);
    const std::uint64_t heldBytes = std::uint64_t{array.size()} * sizeof(typename Array::value_type);
    if (count >= 0 && std::uint64_t(count) * info.ElementSize <= heldBytes) return;
    throw PellomarError(std::string("The WAD record is inconsistent: ") + info.CountField + " is " +
                        std::to_string(count) + " but " + info.ArrayField + " holds " +
                        std::to_string(heldBytes / info.ElementSize) + " of them");
}
