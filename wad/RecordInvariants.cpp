/*
 * Walks the sections through ForEachSection and compares the size each count stands for with the
 * bytes its array holds. The first mismatch becomes one sentence, which RequireSectionsInStep
 * turns into an exception.
 */
#include "RecordInvariants.h"

#include "WadLayout.h"

#include <cstdint>
#include <stdexcept>

namespace {

template <class Array>
std::uint64_t HeldBytes(const Array& array, std::int32_t count, bool blockRequired, bool loaded) {
    if constexpr (kIsPlainBlock<Array>) {
        // A plain block has no length to ask for, so only its presence is tested and the count is
        // taken at its word.
        if (array) return count > 0 ? std::uint64_t(count) : 0;
        // A released record let its block go and keeps the count.
        return (!blockRequired && !loaded && count > 0) ? std::uint64_t(count) : 0;
    } else {
        return std::uint64_t{array.size()} * sizeof(typename Array::value_type);
    }
}

} // namespace

std::string SectionOutOfStep(const TWad& wad, TextureBlock block) {
    std::string broken;
    ForEachSection([&](const auto& row) {
        if (!broken.empty()) return;
        const std::int32_t count = row.Count(wad);
        const std::uint64_t held = HeldBytes(row.Array(wad), count, block == TextureBlock::Required, wad.Loaded);
        // The sign is tested first, since a negative count would wrap to a huge unsigned number.
        // 13 frame words need 26 bytes, so 24 held bytes fail.
        if (count >= 0 && std::uint64_t(count) * row.Info.ElementSize == held) return;
        broken = std::string(row.Info.CountField) + " is " + std::to_string(count) + " but " + row.Info.ArrayField +
                 " holds " + std::to_string(held) + " bytes";
    });
    return broken;
}

void RequireSectionsInStep(const TWad& wad, TextureBlock block) {
    const std::string broken = SectionOutOfStep(wad, block);
    if (!broken.empty()) throw std::logic_error("The WAD record is inconsistent: " + broken);
}
