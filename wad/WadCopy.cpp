#include "VornWadUnit.h"

#include "PellomarError.h"
#include "SectionFit.h"

#include <algorithm>
#include <new>

namespace {

// Exactly `count` elements of `from`, as the count says.
template <class Array>
Array FirstElements(WadSection section, std::int32_t count, const Array& from) {
    RequireCountFits(section, count, from);
    const std::size_t elements = std::size_t(count) * SectionInfo(section).ElementSize /
                                 sizeof(typename Array::value_type);
    return Array(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(elements));
}

TWad BuildCopy(const TWad& source) {
    TWad copy;
    copy.Loaded = source.Loaded;
    copy.Version = source.Version;
    copy.TextureCount = source.TextureCount;
    copy.Textures = FirstElements(WadSection::Textures, source.TextureCount, source.Textures);
    if (source.TextureSize < 0)
        throw PellomarError("The WAD record is inconsistent: TextureSize is " + std::to_string(source.TextureSize));
    copy.TextureSize = source.TextureSize;
    // A released record keeps its count but no longer owns a block; the copy mirrors that.
    if (source.TextureBitmap && source.TextureSize > 0) {
        copy.TextureBitmap = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(source.TextureSize));
        std::copy_n(source.TextureBitmap.get(), source.TextureSize, copy.TextureBitmap.get());
    }
    copy.MeshPointerCount = source.MeshPointerCount;
    copy.MeshPointers = FirstElements(WadSection::MeshPointers, source.MeshPointerCount, source.MeshPointers);
    copy.MeshWordCount = source.MeshWordCount;
    copy.MeshData = FirstElements(WadSection::MeshData, source.MeshWordCount, source.MeshData);
    copy.AnimationCount = source.AnimationCount;
    copy.Animations = FirstElements(WadSection::Animations, source.AnimationCount, source.Animations);
    copy.StateChangeCount = source.StateChangeCount;
    copy.StateChanges = FirstElements(WadSection::StateChanges, source.StateChangeCount, source.StateChanges);
    copy.DispatchCount = source.DispatchCount;
    copy.Dispatches = FirstElements(WadSection::Dispatches, source.DispatchCount, source.Dispatches);
    copy.CommandCount = source.CommandCount;
    copy.Commands = FirstElements(WadSection::Commands, source.CommandCount, source.Commands);
    copy.MeshTreeCount = source.MeshTreeCount;
    copy.MeshTree = FirstElements(WadSection::MeshTree, source.MeshTreeCount, source.MeshTree);
    copy.FrameWordCount = source.FrameWordCount;
    copy.Frames = FirstElements(WadSection::Frames, source.FrameWordCount, source.Frames);
    copy.MovableCount = source.MovableCount;
    copy.Movables = FirstElements(WadSection::Movables, source.MovableCount, source.Movables);
    copy.StaticMeshCount = source.StaticMeshCount;
    copy.StaticMeshes = FirstElements(WadSection::StaticMeshes, source.StaticMeshCount, source.StaticMeshes);
    return copy;
}

} // namespace

void CopyWad(const TWad& source, TWad& dest) {
    // Built aside and moved in whole, so a failure leaves `dest` as it was.
    try {
        dest = BuildCopy(source);
    } catch (const std::bad_alloc&) {
        throw PellomarError("Out of memory");
    }
}
