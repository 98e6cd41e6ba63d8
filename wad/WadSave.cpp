// Writing a record as a WAD file: the version, then per section the count
// and one block of count-determined size.
#include "AtomicFile.h"
#include "ByteSink.h"
#include "Endian.h"
#include "PellomarError.h"
#include "RecordByteOrder.h"
#include "VornWadUnit.h"
#include "WadLayout.h"

#include <new>
#include <span>

namespace {

void PutInt32(ByteSink& sink, std::int32_t value) {
    std::uint8_t bytes[4];
    StoreLittle(bytes, value);
    sink.Write(bytes, sizeof bytes);
}

// The counts decide how much is written; an array shorter than its count
// would be read past its end, so such a record is refused before anything is written.
void CheckInStep(WadSection section, std::int32_t count, std::size_t heldBytes) {
    const WadSectionInfo& info = SectionInfo(section);
    const std::int64_t needed = std::int64_t{count} * info.ElementSize;
    if (count < 0 || static_cast<std::uint64_t>(needed) != heldBytes)
        throw PellomarError(std::string(info.CountField) + " is " + std::to_string(count) + " but " +
                            info.ArrayField + " holds " + std::to_string(heldBytes) + " bytes");
}

template <class T>
std::size_t Held(const std::vector<T>& array) { return array.size() * sizeof(T); }

void CheckRecord(const TWad& wad) {
    CheckInStep(WadSection::Textures, wad.TextureCount, Held(wad.Textures));
    // A released record has no block left to write.
    const std::size_t bitmapBytes =
        (wad.TextureBitmap && wad.TextureSize > 0) ? static_cast<std::size_t>(wad.TextureSize) : 0;
    CheckInStep(WadSection::TextureBitmap, wad.TextureSize, bitmapBytes);
    CheckInStep(WadSection::MeshPointers, wad.MeshPointerCount, Held(wad.MeshPointers));
    CheckInStep(WadSection::MeshData, wad.MeshWordCount, Held(wad.MeshData));
    CheckInStep(WadSection::Animations, wad.AnimationCount, Held(wad.Animations));
    CheckInStep(WadSection::StateChanges, wad.StateChangeCount, Held(wad.StateChanges));
    CheckInStep(WadSection::Dispatches, wad.DispatchCount, Held(wad.Dispatches));
    CheckInStep(WadSection::Commands, wad.CommandCount, Held(wad.Commands));
    CheckInStep(WadSection::MeshTree, wad.MeshTreeCount, Held(wad.MeshTree));
    CheckInStep(WadSection::Frames, wad.FrameWordCount, Held(wad.Frames));
    CheckInStep(WadSection::Movables, wad.MovableCount, Held(wad.Movables));
    CheckInStep(WadSection::StaticMeshes, wad.StaticMeshCount, Held(wad.StaticMeshes));
}

template <class T>
void PutSection(ByteSink& sink, std::int32_t count, const std::vector<T>& array) {
    PutInt32(sink, count);
    WriteSection(sink, std::span<const T>(array));
}

void PutAll(const TWad& wad, ByteSink& sink) {
    PutInt32(sink, wad.Version);
    PutSection(sink, wad.TextureCount, wad.Textures);
    PutInt32(sink, wad.TextureSize);
    if (wad.TextureSize > 0) sink.Write(wad.TextureBitmap.get(), static_cast<std::size_t>(wad.TextureSize));
    PutSection(sink, wad.MeshPointerCount, wad.MeshPointers);
    PutSection(sink, wad.MeshWordCount, wad.MeshData);
    PutSection(sink, wad.AnimationCount, wad.Animations);
    PutSection(sink, wad.StateChangeCount, wad.StateChanges);
    PutSection(sink, wad.DispatchCount, wad.Dispatches);
    PutSection(sink, wad.CommandCount, wad.Commands);
    PutSection(sink, wad.MeshTreeCount, wad.MeshTree);
    PutSection(sink, wad.FrameWordCount, wad.Frames);
    PutSection(sink, wad.MovableCount, wad.Movables);
    PutSection(sink, wad.StaticMeshCount, wad.StaticMeshes);
}

} // namespace

void SaveWad(const TWad& wad, ByteSink& sink) {
    CheckRecord(wad);
    try {
        PutAll(wad, sink);
    } catch (const std::bad_alloc&) {
        throw PellomarError("Out of memory");
    }
}

void SaveWad(const TWad& wad, const std::string& path) { SaveWad(wad, path, SystemFileLayer()); }

void SaveWad(const TWad& wad, const std::string& path, FileLayer& layer) {
    try {
        CheckRecord(wad);
    } catch (const PellomarError& e) {
        throw PellomarError(path + ": cannot save: " + e.what());
    }
    AtomicFileWriter file(path, layer);
    PutAll(wad, file);
    file.Commit();
}
