/*
 * Builds WADs in memory from hand-written meshes, texture entries and animation records. Meshes
 * are serialised first, because the size of the first one gives the byte offset that MeshPointers
 * need for the second. The records refer to each other by index, word position or byte offset, so
 * a change to the length of one array means working out again the numbers that point into it. The
 * large variant starts from the finished small fixture and replaces its animations and keyframes.
 */
#include "ObjectWads.h"

#include "MeshBytes.h"

namespace {

TWadTexture Entry(int x, int page) {
    return TWadTexture{{static_cast<std::uint8_t>(x), 8, static_cast<std::uint8_t>(page), 0, 0xFF, 15, 0xFF, 15}};
}

} // namespace

std::vector<std::uint8_t> FixtureMesh(const std::vector<FixturePolygon>& polygons, int scale) {
    std::vector<std::uint8_t> b;
    for (int v : {0, 0, 0}) Put16(b, v);
    Put16(b, scale);
    Put16(b, 0); // radius as 32 bits
    Put16(b, 4);
    for (int v : {0, 0, 0, scale, 0, 0, scale, scale, 0, 0, scale, 0}) Put16(b, v);
    Put16(b, 4);
    for (int i = 0; i < 4; ++i)
        for (int v : {0, 0, -16384}) Put16(b, v);
    Put16(b, static_cast<int>(polygons.size()));
    for (const FixturePolygon& p : polygons) {
        // Corners must be 3 or 4: another value would get the quad's code 9 with a number of
        // corner indices that does not match it.
        Put16(b, p.Corners == 3 ? 8 : 9);
        for (int c = 0; c < p.Corners; ++c) Put16(b, c);
        Put16(b, p.Texture);
        b.push_back(p.Attributes);
        b.push_back(0);
    }
    while (b.size() % 4) b.push_back(0);
    return b;
}

WadFixture ObjectsFixture(ObjectPages pages) {
    WadFixture f;
    const bool whole = pages == ObjectPages::Whole;
    f.TextureBitmap.resize(whole ? 3 * kFixturePageBytes : 768);
    // A page is a multiple of 256 bytes, so i * 7 repeats identically on each page; the 31 added
    // per page makes texels at the same place differ between pages.
    for (std::size_t i = 0; i < f.TextureBitmap.size(); ++i)
        f.TextureBitmap[i] = static_cast<std::uint8_t>(i * 7 + (i / kFixturePageBytes) * 31);
    f.Textures = {Entry(0, 0), Entry(16, whole ? 2 : 0), Entry(64, whole ? 1 : 0), Entry(32, whole ? 2 : 0), Entry(48, 0)};

    const std::vector<std::uint8_t> a = FixtureMesh({{3, 0x8000 | 0x2000 | 3, 1}, {4, 0xFFFF}}, 100);
    const std::vector<std::uint8_t> b = FixtureMesh({{4, 4}, {3, 1}}, 50);
    f.MeshData = a;
    f.MeshData.insert(f.MeshData.end(), b.begin(), b.end());
    // Mesh A takes 64 bytes up to its polygon count, then 12 and 14 for the polygons; padding
    // rounds 90 up to 92, where mesh B begins.
    const auto bAt = static_cast<std::int32_t>(a.size());
    f.MeshPointers = {0, bAt, 0, bAt};

    f.MeshTree = {0, 10, 20, 30};
    TWadMovable first = MovableRec(5, 2);
    first.Animation = 0;
    TWadMovable second = MovableRec(9, 1);
    second.StartMesh = 2;
    second.MeshTree = 4;
    second.Animation = 2;
    // Four keyframes of 11 words, 22 bytes each, come before spin's, hence byte 88; stand starts
    // after three of them, at 66.
    second.FrameOffset = 88;
    f.Movables = {first, second};
    TWadStaticMesh vase{};
    vase.IdObj = 3;
    vase.Mesh = 3;
    vase.VX1 = -50;
    vase.VX2 = 50;
    vase.CY1 = -100;
    vase.Flag = 1;
    f.StaticMeshes = {vase};

    TWadAnimation walk = Anim().Size(11).Frames(0, 1).Rate(1).States(0, 1).Commands(0, 2).State(1);
    TWadAnimation stand = Anim().Offset(66).Size(11).Frames(3, 3).Rate(1).States(1, 0).Commands(5, 1).State(2);
    TWadAnimation spin = Anim().Offset(88).Size(10).Frames(0, 0).Rate(1).States(1, 0).Commands(8, 0).State(3);
    stand.NextAnimation = 0;
    spin.NextAnimation = 1;
    f.Animations = {walk, stand, spin};
    f.StateChanges = {StateChangeRec(2, 0, 1)};
    f.Dispatches = {TWadDispatch{0, 1, 1, 3}};
    f.Commands = {1, 10, 20, 30, 3, 5, 0, 7};
    // Box, offset, one rotation per mesh: three keyframes of walk, one of stand, one of spin.
    for (int k = 0; k < 4; ++k) {
        const std::vector<std::uint16_t> key = {0, 10, 0, 20, 0, 30, static_cast<std::uint16_t>(k), 0, 0,
                                                static_cast<std::uint16_t>(0x4000 | (100 * k)), 0x8000 | 256};
        f.Frames.insert(f.Frames.end(), key.begin(), key.end());
    }
    for (int w : {0, 1, 0, 1, 0, 1, 5, 5, 5, 0xC000 | 512}) f.Frames.push_back(static_cast<std::uint16_t>(w));
    return f;
}

WadFixture ManyAnimationsOfHugeNumMeshes(std::size_t animations, std::uint16_t meshes) {
    WadFixture f = ObjectsFixture();
    f.Movables[0].NumMeshes = meshes;
    // The first four pointers survive for more than zero meshes or none, so movable 1 keeps
    // pointer 2 and the static mesh pointer 3; the added ones name mesh A at offset 0.
    f.MeshPointers.resize(std::size_t(meshes) + 4, 0);
    f.MeshTree.resize(4 * std::size_t(meshes), 0); // a group per mesh after the first, and more
    const TWadAnimation spin = f.Animations[2];
    f.Animations.clear();
    for (std::size_t i = 0; i < animations; ++i)
        f.Animations.push_back(Anim().Offset(std::int32_t(2 * i)).Size(10).Frames(0, 0).Rate(1));
    f.Animations.push_back(spin);
    f.Movables[1].Animation = -1; // movable 0 holds every animation
    f.Frames.assign(2 * animations, 0x4000);
    return f;
}
