#include "Wad.h"

#include "PellomarError.h"
#include "RecordInvariants.h"
#include "WadLayout.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

TWad BuildCopy(const TWad& source) {
    RequireSectionsInStep(source);
    TWad copy;
    copy.Loaded = source.Loaded;
    copy.Version = source.Version;
    ForEachSection([&](const auto& row) {
        const std::int32_t count = row.Count(source);
        const auto& from = row.Array(source);
        auto& to = row.Array(copy);
        row.Count(copy) = count;
        if constexpr (kIsPlainBlock<decltype(from)>) {
            // A released record keeps its count but no longer owns a block; the copy mirrors that.
            if (!from || count <= 0) return;
            to = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(count));
            std::copy_n(from.get(), count, to.get());
        } else {
            to = from;
        }
    });
    return copy;
}

} // namespace

void CopyWad(const TWad& source, TWad& dest) {
    // Built aside and moved in whole, so a failure leaves `dest` as it was.
    dest = TranslateOutOfMemory([&] { return BuildCopy(source); });
}
