// Dressing a rig in another movable's meshes and decoding a static mesh:
// what changes, what stays, and why a choice is refused.
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Subjects.h"
#include "support/ErrorOf.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Movables 0 and 2 have three meshes (pointers 0-2 and 3-5), movable 1 has two.
WadFixture ThreeMovables() {
    // The fixture starts with one movable, number 0, and the two pushed below become 1 and 2, so
    // the index each test uses is the order of insertion.
    WadFixture f = WadFixture::SingleObject(3);
    // Six pointers into MeshData: the first three name the mesh at 0, the last three the one at
    // 64.
    f.MeshPointers = {0, 0, 0, 64, 64, 64};
    f.Movables.push_back(MovableRec(1, 2));
    f.Movables.push_back(MovableRec(2, 3));
    // Three meshes from index 3 take pointers 3, 4 and 5, the last ones in the table.
    f.Movables[2].StartMesh = 3;
    f.Movables[1].Animation = f.Movables[2].Animation = -1;
    return f;
}

// A movable is among its own choices, and an index past the last movable gives an empty list
// instead of an error.
TEST(MeshesFrom, ListsTheMovablesWithAsManyMeshes) {
    const TWad wad = ThreeMovables().Wad();
    EXPECT_THAT(MeshesFromChoices(wad, 0), ElementsAre(0, 2));
    EXPECT_THAT(MeshesFromChoices(wad, 1), ElementsAre(1));
    EXPECT_TRUE(MeshesFromChoices(wad, 3).empty());
}

TEST(MeshesFrom, DressesTheRigInTheOtherMeshesAndKeepsItsTreeAndAnimations) {
    const TWad wad = ThreeMovables().Wad();
    const MovableRig own = BuildRig(wad, 0);
    const MovableRig dressed = WithMeshesOf(wad, own, 2);
    ASSERT_EQ(dressed.Meshes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The rig's own pointers are 0 to 2, so 3 to 5 can only come from movable 2, while parents
        // and offsets must still equal those of movable 0.
        EXPECT_EQ(dressed.Meshes[i].MeshPointer, std::int32_t(3 + i));
        EXPECT_EQ(dressed.Meshes[i].Parent, own.Meshes[i].Parent);
        EXPECT_EQ(dressed.Meshes[i].Offset, own.Meshes[i].Offset);
    }
    EXPECT_EQ(dressed.Animations.First, own.Animations.First);
    EXPECT_EQ(dressed.Animations.End, own.Animations.End);

    EXPECT_THAT(ErrorOf([&] { WithMeshesOf(wad, own, 1); }), HasSubstr("movable 1 has 2 meshes, movable 0 has 3"));
    EXPECT_THAT(ErrorOf([&] { WithMeshesOf(wad, own, 7); }), HasSubstr("movable 7 does not exist"));
    // Starting at 4, three meshes need pointers 4, 5 and 6, but the table ends at 5. Movable 0 is
    // untouched, so the rig built from the first WAD still fits.
    WadFixture past = ThreeMovables();
    past.Movables[2].StartMesh = 4;
    const TWad pastWad = past.Wad();
    EXPECT_THAT(ErrorOf([&] { WithMeshesOf(pastWad, own, 2); }), HasSubstr("run past the end of MeshPointers"));
}

TEST(StaticMesh, DecodesItsMeshOrSaysWhyNot) {
    WadFixture f = ThreeMovables();
    TWadStaticMesh s{};
    // Static 0 goes through MeshPointers[4] to the mesh at 64, static 1 names index 6, one past
    // the six pointers, and static 2 reaches the pointer damaged below.
    s.Mesh = 4;
    f.StaticMeshes = {s, s, s};
    f.StaticMeshes[1].Mesh = 6;
    f.StaticMeshes[2].Mesh = 0;
    f.MeshPointers[0] = 190; // 2 bytes before the end of MeshData: too short for a mesh
    const TWad wad = f.Wad();
    // The fixture's mesh has no polygons, so success here means that nothing is thrown.
    EXPECT_TRUE(DecodeStaticMesh(wad, 0).Polygons.empty());
    EXPECT_THAT(ErrorOf([&] { DecodeStaticMesh(wad, 1); }), HasSubstr("its Mesh 6 is past the end of MeshPointers"));
    EXPECT_THAT(ErrorOf([&] { DecodeStaticMesh(wad, 2); }), HasSubstr("static mesh 2 (MeshPointers[0]) does not decode"));
    EXPECT_THAT(ErrorOf([&] { DecodeStaticMesh(wad, 3); }), HasSubstr("static mesh 3 does not exist"));
}

TEST(StaticMesh, EveryStaticOfTut1Decodes) {
    SKIP_WITHOUT_TUT1();
    const TWad wad = LoadedWad(Tut1WadPath());
    // Unlike the fixture's mesh, a real static must have polygons, so an empty result counts as a
    // failure.
    for (std::int64_t s = 0; s < wad.StaticMeshCount; ++s) EXPECT_FALSE(DecodeStaticMesh(wad, s).Polygons.empty()) << s;
    // Movable 0 holds the animations, movable 8 the visible body, with as many meshes.
    EXPECT_THAT(MeshesFromChoices(wad, 0), ::testing::Contains(8));
}

} // namespace
