#include "Wad.h"

#include "PellomarError.h"
#include "RecordInvariants.h"
#include "WadLayout.h"

#include <algorithm>
#include <cstring>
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

bool SameRecords(const TWad& a, const TWad& b) {
    RequireSectionsInStep(a);
    RequireSectionsInStep(b);
    bool same = a.Version == b.Version;
    ForEachSection([&](const auto& row) {
        if (!same) return;
        const std::int32_t count = row.Count(a);
        if (count != row.Count(b)) {
            same = false;
            return;
        }
        if (count <= 0) return;
        const auto& x = row.Array(a);
        const auto& y = row.Array(b);
        // The element records have the file's layout, so equal bytes are equal elements.
        const std::size_t bytes = std::size_t(count) * row.Info.ElementSize;
        if constexpr (kIsPlainBlock<decltype(x)>) {
            same = (!x && !y) || (x && y && std::memcmp(x.get(), y.get(), bytes) == 0);
        } else {
            same = std::memcmp(x.data(), y.data(), bytes) == 0;
        }
    });
    return same;
}
