// Reading a WAD file into a record: the version, then twelve (count, block)
// sections. Every count is checked against what the file still holds before
// its storage is sized, and the record is replaced only once the whole file
// has been read.
#include "ByteSource.h"
#include "PellomarError.h"
#include "RecordByteOrder.h"
#include "Wad.h"
#include "WadLayout.h"
#include "WadReader.h"

#include <new>
#include <span>
#include <utility>

namespace {

// One section: its count, checked against what the file still holds, then
// its elements into storage of exactly that size.
template <class Row>
void ReadSection(WadReader& reader, const Row& row, TWad& wad) {
    auto& array = row.Array(wad);
    const std::uint32_t bytes = reader.ReadSectionCount(row.Section, row.Count(wad));
    if constexpr (kIsPlainBlock<decltype(array)>) {
        if (bytes == 0) return;
        array = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
        reader.ReadBlock(array.get(), bytes, row.Info.ArrayField);
    } else {
        array.resize(bytes / sizeof(array[0]));
        reader.ReadBlock(array.data(), bytes, row.Info.ArrayField);
        SectionToHost(std::span(array));
    }
}

void ReadAll(WadReader& reader, TWad& wad) {
    wad.Version = reader.ReadInt32("Version");
    ForEachSection([&](const auto& row) { ReadSection(reader, row, wad); });
    // Bytes after the last section are not part of the WAD and are left unread.
}

// The record is replaced only once the whole file has been read.
void LoadInto(TWad& wad, ByteSource& source) {
    TWad fresh;
    WadReader reader(source);
    ReadAll(reader, fresh);
    fresh.Loaded = true;
    wad = std::move(fresh);
}

} // namespace

bool LoadWad(TWad& wad, ByteSource& source) {
    FreeWad(wad);
    TranslateOutOfMemory([&] { LoadInto(wad, source); });
    return wad.Loaded;
}

bool LoadWad(TWad& wad, const std::string& path) {
    FreeWad(wad);
    TranslateOutOfMemory([&] {
        FileSource source(path);
        LoadInto(wad, source);
    });
    return wad.Loaded;
}
