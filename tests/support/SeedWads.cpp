#include "support/SeedWads.h"

#include "support/ObjectWads.h"

namespace {

std::uint16_t Word(int v) { return static_cast<std::uint16_t>(v); }

// One keyframe: box, offset, then rotations (one-word entries carry the axis
// in bits 15..14; two-word entries pack three 10-bit angles).
void AddKeyframe(std::vector<std::uint16_t>& frames, const std::vector<std::uint16_t>& rotations) {
    for (int v : {-64, 64, -128, 0, -32, 32, 0, -100, 5}) frames.push_back(Word(v));
    frames.insert(frames.end(), rotations.begin(), rotations.end());
}

// One object with animations that use every link the outline and the rebuild follow.
WadFixture Animated() {
    WadFixture f = WadFixture::SingleObject(6);
    f.MeshTree = {0, 0, 120, 0, 1, 10, 0, 0, 2, 0, -60, 0, 3, 0, 0, 40, 0, 5, 5, 5};
    const std::vector<std::uint16_t> rotations = {0x4000, 0x8123, 0xC3FF, 0x0010, 0x4010, 0x1FFF, 0xFFFF, 0x4000};
    f.Frames.clear();
    for (int k = 0; k < 4; ++k) AddKeyframe(f.Frames, rotations);
    const auto frameSize = static_cast<std::uint8_t>(9 + rotations.size());
    f.Animations = {
        Anim().Offset(0).Rate(1).Size(frameSize).Frames(0, 1).States(0, 2).Commands(0, 3).State(2),
        Anim().Offset(2 * frameSize).Rate(2).Size(frameSize).Frames(0, 4).States(2, 1).Commands(8, 2).State(1),
        Anim().Offset(0).Rate(1).Size(frameSize).Frames(3, 3).States(0, 1).Commands(0, 1), // shares runs
    };
    f.StateChanges = {StateChangeRec(1, 0, 2), StateChangeRec(3, 2, 1), StateChangeRec(2, 1, 2)};
    f.Dispatches = {{0, 1, 1, 0}, {2, 3, 2, 4}, {0, 4, 0, 0}, {1, 1, 2, 2}};
    // Every opcode: 1 (4 words), 2 (3), 3 (1), 4 (1), 5 (3), 6 (3).
    f.Commands = {1, 10, 20, 30, 2, 5, 6, 3, 4, 5, 0x4000, 7, 6, 0x8000, 1};
    return f;
}

// The three damaged values the outline repairs.
WadFixture Damaged() {
    WadFixture f = Animated();
    f.Animations[0].FrameStart = 3;
    f.Animations[0].FrameEnd = 1;
    f.Animations[1].FrameEnd = 0xFFFF;
    f.MeshTree[8] = 7;
    return f;
}

// A keyframe run that reads past the end of Frames (the rebuild fills it with zeros).
WadFixture RunPastEnd() {
    WadFixture f = Animated();
    f.Animations[1].FrameEnd = 9;
    f.Animations[1].FrameRate = 1;
    return f;
}

// Several objects: not editable, shown in reduced form.
WadFixture Collection() {
    WadFixture f = Animated();
    f.Textures = {TWadTexture{{1, 2, 3, 4, 5, 6, 7, 8}}, TWadTexture{{0xFF, 0, 0xFF, 0, 1, 1, 1, 1}}};
    f.TextureBitmap.assign(96, 0x5A);
    f.Movables.push_back(MovableRec(7, 2));
    f.Movables.back().Animation = -1;
    TWadStaticMesh mesh{};
    mesh.IdObj = -1;
    mesh.Mesh = 2;
    mesh.VX1 = -512;
    mesh.VX2 = 512;
    mesh.Flag = 3;
    f.StaticMeshes = {mesh, mesh};
    return f;
}

WadFixture WithTrailing() {
    WadFixture f = WadFixture::SingleObject(2);
    f.Trailing = {0xDE, 0xAD, 0xBE, 0xEF, 0, 0, 0};
    return f;
}

} // namespace

std::vector<SeedWad> SeedWads() {
    WadFixture empty;
    empty.Version = 0;
    return {
        {"empty.wad", empty},
        {"single-1.wad", WadFixture::SingleObject(1)},
        {"single-3.wad", WadFixture::SingleObject(3)},
        {"animated.wad", Animated()},
        {"damaged.wad", Damaged()},
        {"run-past-end.wad", RunPastEnd()},
        {"collection.wad", Collection()},
        {"trailing.wad", WithTrailing()},
        {"objects.wad", ObjectsFixture(ObjectPages::OneRow)},
    };
}
