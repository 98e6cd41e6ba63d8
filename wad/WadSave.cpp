// Writing a record as a WAD file: the version, then per section the count
// and one block of count-determined size.
#include "AtomicFile.h"
#include "ByteSink.h"
#include "Endian.h"
#include "PellomarError.h"
#include "RecordByteOrder.h"
#include "RecordInvariants.h"
#include "Wad.h"
#include "WadLayout.h"

#include <new>
#include <span>

namespace {

void PutInt32(ByteSink& sink, std::int32_t value) {
    std::uint8_t bytes[4];
    StoreLittle(bytes, value);
    sink.Write(bytes, sizeof bytes);
}

// The counts decide how much is written, so a record out of step with them
// (RecordInvariants.h) is refused before anything is written.
void PutAll(const TWad& wad, ByteSink& sink) {
    PutInt32(sink, wad.Version);
    ForEachSection([&](const auto& row) {
        const std::int32_t count = row.Count(wad);
        const auto& array = row.Array(wad);
        PutInt32(sink, count);
        if constexpr (kIsPlainBlock<decltype(array)>) {
            if (count > 0) sink.Write(array.get(), static_cast<std::size_t>(count));
        } else {
            WriteSection(sink, std::span(array));
        }
    });
}

} // namespace

void SaveWad(const TWad& wad, ByteSink& sink) {
    RequireSectionsInStep(wad, TextureBlock::Required);
    TranslateOutOfMemory([&] { PutAll(wad, sink); });
}

void SaveWad(const TWad& wad, const std::string& path) { SaveWad(wad, path, SystemFileLayer()); }

void SaveWad(const TWad& wad, const std::string& path, FileLayer& layer) {
    RequireSectionsInStep(wad, TextureBlock::Required);
    TranslateOutOfMemory([&] {
        AtomicFileWriter file(path, layer);
        PutAll(wad, file);
        file.Commit();
    });
}
