/*
 * Builds WADs in memory that strain the code reading them, mostly from very little data. Many
 * records share one mesh or keyframe, or counts and offsets reach beyond what is stored. Some
 * builders start from another fixture and change only the fields that matter, so a change to
 * LongAnimationFixture also reaches OverlappingMeshesFixture.
 */
#include "OperationFixtures.h"

#include "support/MeshBytes.h"

WadFixture ManyStaticsFixture(int statics) {
    WadFixture f;
    f.TextureBitmap.assign(196608, 40); // one page of 256 x 256 texels
    f.Textures = {TWadTexture{{0, 0, 0, 0, 0xFF, 15, 0xFF, 15}}};
    f.MeshData = TriangleMesh(1024);
    f.MeshPointers = {0};
    for (int i = 0; i < statics; ++i) {
        TWadStaticMesh s{};
        s.IdObj = std::uint32_t(i);
        f.StaticMeshes.push_back(s);
    }
    return f;
}

WadFixture ManyMovablesFixture(int movables) {
    WadFixture f;
    f.MeshData.assign(16, 0); // an empty mesh: a sphere, no vertices, normals or polygons
    f.MeshPointers = {0};
    f.Frames.assign(10, 0);
    f.Frames[9] = 0x4000; // one single-axis rotation
    for (int m = 0; m < movables; ++m) {
        TWadMovable movable = MovableRec(std::uint32_t(m), 1);
        movable.Animation = std::int16_t(m);
        f.Movables.push_back(movable);
        f.Animations.push_back(Anim().Size(10).Rate(1).Frames(0, 0));
    }
    return f;
}

WadFixture LongAnimationFixture(int meshes) {
    WadFixture f;
    f.MeshData = TriangleMesh(1024);
    f.MeshPointers.assign(std::size_t(meshes), 0);
    TWadMovable m = MovableRec(1, std::uint16_t(meshes));
    m.Animation = 0;
    f.Movables = {m};
    // The first mesh has no group, so 20 meshes take 19 groups of four words.
    for (int i = 1; i < meshes; ++i) f.MeshTree.insert(f.MeshTree.end(), {0, 0, 100, 0});
    // One keyframe: box, offset, then one two-word rotation entry a mesh.
    f.Frames.assign(9, 0);
    for (int i = 0; i < meshes; ++i) f.Frames.insert(f.Frames.end(), {0, 0});
    f.Animations = {Anim().Frames(0, 65534).Rate(1).Size(0)};
    return f;
}

WadFixture OverlappingMeshesFixture(int pointers) {
    WadFixture f = LongAnimationFixture(pointers);
    f.MeshData.assign(400'000, 0x7F);
    for (std::size_t i = 0; i < f.MeshPointers.size(); ++i) f.MeshPointers[i] = std::int32_t(4 * i);
    return f;
}

WadFixture StoppedOutlineFixture() {
    WadFixture f = WadFixture::SingleObject(3);
    f.MeshTree[0] = 9;
    // Copied before animation 0 is changed below, so the second animation keeps SingleObject's
    // other values and differs from them only in its rate and frames.
    TWadAnimation stops = f.Animations[0];
    f.Animations[0].FrameStart = 4;
    f.Animations[0].FrameEnd = 65535;
    stops.FrameRate = 0;
    stops.FrameStart = 0;
    stops.FrameEnd = 5;
    f.Animations.push_back(stops);
    return f;
}

WadFixture KeyframesFarPastTheData() {
    WadFixture f = WadFixture::SingleObject(3);
    // Each animation starts 1,048,576 bytes into Frames, far beyond the little that SingleObject
    // stores there.
    f.Animations.assign(11, Anim().Frames(0, 65535 - 1).Rate(1).Size(255).Offset(1 << 20));
    return f;
}
