#pragma once
// Assembles WAD files in code, independently of the reader and writer under
// test, so each test can state its own input in a few lines:
//
//   WadFixture f;
//   f.Animations.push_back(Anim().Frames(0, 3).Rate(1).Size(10));
//   f.MeshTree = {0, 10, 20, 30};
//   std::vector<std::uint8_t> bytes = f.Bytes();   // the file
//   TWad wad = f.Wad();                            // the record, as a load would leave it
//
// Counts follow the arrays unless overridden (to write damaged counts).
#include "wad/Wad.h"
#include "wad/WadLayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct WadFixture {
    std::int32_t Version = 129;
    std::vector<TWadTexture> Textures;
    std::vector<std::uint8_t> TextureBitmap;
    std::vector<std::int32_t> MeshPointers;
    std::vector<std::uint8_t> MeshData; // bytes; keep it even
    std::vector<TWadAnimation> Animations;
    std::vector<TWadStateChange> StateChanges;
    std::vector<TWadDispatch> Dispatches;
    std::vector<std::uint16_t> Commands;
    std::vector<std::int32_t> MeshTree;
    std::vector<std::uint16_t> Frames;
    std::vector<TWadMovable> Movables;
    std::vector<TWadStaticMesh> StaticMeshes;

    // A count written in place of the true one (the elements are still written as they are).
    std::array<std::optional<std::int32_t>, kWadSectionCount> CountOverride{};
    // Bytes appended after the last section.
    std::vector<std::uint8_t> Trailing;

    WadFixture& OverrideCount(WadSection s, std::int32_t value) {
        CountOverride[static_cast<int>(s)] = value;
        return *this;
    }

    // The file bytes, little-endian, written field by field.
    std::vector<std::uint8_t> Bytes() const;
    // File offset of a section's count field in Bytes().
    std::uint32_t CountOffset(WadSection s) const;
    // The record a successful load of Bytes() gives (counts overrides ignored).
    TWad Wad() const;

    // A single-object WAD: one movable, no static mesh, with a mesh tree of
    // `meshes` meshes and one small animation with one keyframe.
    static WadFixture SingleObject(int meshes = 3);
};

// Fluent builder for an animation record; every field starts at 0.
struct Anim {
    TWadAnimation a{};
    Anim& Offset(std::int32_t bytes) { a.FrameOffset = bytes; return *this; }
    Anim& Rate(std::uint8_t r) { a.FrameRate = r; return *this; }
    Anim& Size(std::uint8_t words) { a.FrameSize = words; return *this; }
    Anim& Frames(std::uint16_t start, std::uint16_t end) { a.FrameStart = start; a.FrameEnd = end; return *this; }
    Anim& States(std::uint16_t first, std::uint16_t count) { a.StateChange = first; a.NumStateChanges = count; return *this; }
    Anim& Commands(std::uint16_t firstWord, std::uint16_t count) { a.AnimCom = firstWord; a.NumAnimCom = count; return *this; }
    Anim& State(std::uint16_t id) { a.StateId = id; return *this; }
    operator TWadAnimation() const { return a; }
};

inline TWadStateChange StateChangeRec(std::uint16_t id, std::uint16_t firstDispatch, std::uint16_t count) {
    return TWadStateChange{id, count, firstDispatch};
}

inline TWadMovable MovableRec(std::uint32_t objectId, std::uint16_t meshes = 1) {
    TWadMovable m{};
    m.ObjectId = objectId;
    m.NumMeshes = meshes;
    return m;
}
