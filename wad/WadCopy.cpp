#include "VornWadUnit.h"

#include "PellomarError.h"
#include "SectionFit.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

namespace {

// Exactly `count` elements of `from`, as the count says.
template <class Array>
Array FirstElements(WadSection section, std::int32_t count, const Array& from) {
    RequireCountFits(section, count, from);
    const std::size_t elements = std::size_t(count) * SectionInfo(section).ElementSize /
                                 sizeof(typename Array::value_type);
    return Array(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(elements));
}

// One (count, array) section: the count, then exactly that many elements.
template <class Array>
void CopySection(WadSection section, std::int32_t TWad::*count, Array TWad::*array, const TWad& source, TWad& copy) {
    copy.*count = source.*count;
    copy.*array = FirstElements(section, source.*count, source.*array);
}

TWad BuildCopy(const TWad& source) {
    TWad copy;
    copy.Loaded = source.Loaded;
    copy.Version = source.Version;
    CopySection(WadSection::Textures, &TWad::TextureCount, &TWad::Textures, source, copy);
    if (source.TextureSize < 0)
        throw PellomarError("The WAD record is inconsistent: TextureSize is " + std::to_string(source.TextureSize));
    copy.TextureSize = source.TextureSize;
    // A released record keeps its count but no longer owns a block; the copy mirrors that.
    if (source.TextureBitmap && source.TextureSize > 0) {
        copy.TextureBitmap = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(source.TextureSize));
        std::copy_n(source.TextureBitmap.get(), source.TextureSize, copy.TextureBitmap.get());
    }
    CopySection(WadSection::MeshPointers, &TWad::MeshPointerCount, &TWad::MeshPointers, source, copy);
    CopySection(WadSection::MeshData, &TWad::MeshWordCount, &TWad::MeshData, source, copy);
    CopySection(WadSection::Animations, &TWad::AnimationCount, &TWad::Animations, source, copy);
    CopySection(WadSection::StateChanges, &TWad::StateChangeCount, &TWad::StateChanges, source, copy);
    CopySection(WadSection::Dispatches, &TWad::DispatchCount, &TWad::Dispatches, source, copy);
    CopySection(WadSection::Commands, &TWad::CommandCount, &TWad::Commands, source, copy);
    CopySection(WadSection::MeshTree, &TWad::MeshTreeCount, &TWad::MeshTree, source, copy);
    CopySection(WadSection::Frames, &TWad::FrameWordCount, &TWad::Frames, source, copy);
    CopySection(WadSection::Movables, &TWad::MovableCount, &TWad::Movables, source, copy);
    CopySection(WadSection::StaticMeshes, &TWad::StaticMeshCount, &TWad::StaticMeshes, source, copy);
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
