// Reading a WAD file into a record: the version, then twelve (count, block)
// sections. Every count is checked against what the file still holds before
// its storage is sized, and the record is replaced only once the whole file
// has been read.
#include "ByteSource.h"
#include "PellomarError.h"
#include "RecordByteOrder.h"
#include "VornWadUnit.h"
#include "WadReader.h"

#include <new>
#include <span>
#include <utility>

namespace {

template <class T>
void ReadArraySection(WadReader& reader, WadSection section, std::int32_t& count, std::vector<T>& array) {
    const std::uint32_t bytes = reader.ReadSectionCount(section, count);
    array.resize(bytes / sizeof(T));
    reader.ReadBlock(array.data(), bytes, SectionInfo(section).ArrayField);
    SectionToHost(std::span<T>(array));
}

void ReadTextureBitmap(WadReader& reader, TWad& wad) {
    const std::uint32_t bytes = reader.ReadSectionCount(WadSection::TextureBitmap, wad.TextureSize);
    if (bytes == 0) return;
    wad.TextureBitmap = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    reader.ReadBlock(wad.TextureBitmap.get(), bytes, SectionInfo(WadSection::TextureBitmap).ArrayField);
}

void ReadAll(WadReader& reader, TWad& wad) {
    wad.Version = reader.ReadInt32("Version");
    ReadArraySection(reader, WadSection::Textures, wad.TextureCount, wad.Textures);
    ReadTextureBitmap(reader, wad);
    ReadArraySection(reader, WadSection::MeshPointers, wad.MeshPointerCount, wad.MeshPointers);
    ReadArraySection(reader, WadSection::MeshData, wad.MeshWordCount, wad.MeshData);
    ReadArraySection(reader, WadSection::Animations, wad.AnimationCount, wad.Animations);
    ReadArraySection(reader, WadSection::StateChanges, wad.StateChangeCount, wad.StateChanges);
    ReadArraySection(reader, WadSection::Dispatches, wad.DispatchCount, wad.Dispatches);
    ReadArraySection(reader, WadSection::Commands, wad.CommandCount, wad.Commands);
    ReadArraySection(reader, WadSection::MeshTree, wad.MeshTreeCount, wad.MeshTree);
    ReadArraySection(reader, WadSection::Frames, wad.FrameWordCount, wad.Frames);
    ReadArraySection(reader, WadSection::Movables, wad.MovableCount, wad.Movables);
    ReadArraySection(reader, WadSection::StaticMeshes, wad.StaticMeshCount, wad.StaticMeshes);
    // Bytes after the last section are not part of the WAD and are left unread.
}

} // namespace

bool LoadWad(TWad& wad, ByteSource& source, const std::string& name) {
    FreeWad(wad);
    try {
        TWad fresh;
        WadReader reader(source, name);
        ReadAll(reader, fresh);
        fresh.Loaded = true;
        wad = std::move(fresh);
    } catch (const std::bad_alloc&) {
        throw PellomarError(name + ": Out of memory");
    }
    return wad.Loaded;
}

bool LoadWad(TWad& wad, const std::string& path) {
    FreeWad(wad);
    try {
        FileSource source(path);
        return LoadWad(wad, source, path);
    } catch (const std::bad_alloc&) {
        throw PellomarError(path + ": Out of memory");
    }
}
