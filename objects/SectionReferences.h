#pragma once
// The fields that refer to a place in another section, each section's list
// written once: whoever moves a section's items (new keyframes spliced in, a
// replaced object's unused data dropped) re-bases its references here, by a
// map from an old place to the new one.
//
//   MeshPointers   movables' StartMesh, static meshes' Mesh (indexes)
//   MeshData       every mesh pointer (byte offsets)
//   MeshTree       movables' MeshTree (word index)
//   StateChanges   animations' StateChange (index)
//   Dispatches     state changes' AnimDispatch (index)
//   Commands       animations' AnimCom (word index)
//   Frames         animations' and movables' FrameOffset (bytes: word FrameOffset / 2)
//
// Two more lie inside data and need a decode to be found: the texture word
// of each polygon (into Textures) and the page of each texture entry (into
// the bitmap); UnusedData.cpp re-bases those where it decodes the meshes.
//
// The maps only ever move a place down or keep it, or (for Frames) move it
// by what the caller checked fits; the 16-bit fields are cast back unchecked.
#include "wad/Wad.h"

#include <cstdint>

template <class Map>
void RebaseMeshPointerIndexes(TWad& wad, const Map& map) {
    for (TWadMovable& movable : wad.Movables) movable.StartMesh = std::uint16_t(map(movable.StartMesh));
    for (TWadStaticMesh& mesh : wad.StaticMeshes) mesh.Mesh = std::uint16_t(map(mesh.Mesh));
}

template <class Map>
void RebaseMeshOffsets(TWad& wad, const Map& map) {
    for (std::int32_t& pointer : wad.MeshPointers) pointer = std::int32_t(map(pointer));
}

template <class Map>
void RebaseMeshTreeIndexes(TWad& wad, const Map& map) {
    for (TWadMovable& movable : wad.Movables) movable.MeshTree = std::uint32_t(map(movable.MeshTree));
}

template <class Map>
void RebaseStateChangeIndexes(TWad& wad, const Map& map) {
    for (TWadAnimation& animation : wad.Animations) animation.StateChange = std::uint16_t(map(animation.StateChange));
}

template <class Map>
void RebaseDispatchIndexes(TWad& wad, const Map& map) {
    for (TWadStateChange& change : wad.StateChanges) change.AnimDispatch = std::uint16_t(map(change.AnimDispatch));
}

template <class Map>
void RebaseCommandIndexes(TWad& wad, const Map& map) {
    for (TWadAnimation& animation : wad.Animations) animation.AnimCom = std::uint16_t(map(animation.AnimCom));
}

// `map` takes and gives keyframe words (FrameOffset / 2, truncated toward
// zero as every reader takes it); a FrameOffset keeps its odd byte.
// Animation `except` keeps its own.
template <class Map>
void RebaseFrameOffsets(TWad& wad, const Map& map, std::int64_t except = -1) {
    for (std::size_t i = 0; i < wad.Animations.size(); ++i) {
        TWadAnimation& animation = wad.Animations[i];
        if (std::int64_t(i) == except) continue;
        const std::int64_t word = animation.FrameOffset / 2;
        animation.FrameOffset = std::int32_t(animation.FrameOffset + 2 * (map(word) - word));
    }
    for (TWadMovable& movable : wad.Movables) {
        const std::int64_t word = movable.FrameOffset / 2;
        movable.FrameOffset = std::uint32_t(movable.FrameOffset + 2 * (map(word) - word));
    }
}
