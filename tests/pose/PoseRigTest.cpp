// Poses of small rigs worked out by hand: an arm turned a quarter about each
// axis, the order of the three turns, push and pop nesting, one- and two-word
// entries, and interpolation across the seam at a full turn.
#include "PoseTestSupport.h"

#include "pose/KeyframeValues.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"
#include "wad/PellomarError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::ElementsAre;

Pose PoseOf(const WadFixture& f, std::int64_t k = 0) {
    const TWad wad = f.Wad();
    const MovableRig rig = BuildRig(wad, 0);
    return PoseRig(rig, ReadKeyframe(wad, 0, k, std::int64_t(rig.Meshes.size())));
}

struct ArmCase {
    const char* name;
    std::vector<std::uint16_t> shoulder; // mesh 0's entry
    Vec3 elbow;                          // mesh 1's pivot, by hand
};

// Mesh 0 at the keyframe offset (10, 20, 30), mesh 1 hung at (100, 200, 300)
// from it. A quarter turn maps (x, y, z) to (x, -z, y) about X, to (z, y, -x)
// about Y and to (-y, x, z) about Z; the offset is added afterwards.
class ArmTurn : public ::testing::TestWithParam<ArmCase> {};

TEST_P(ArmTurn, MovesTheElbowAsWorkedOut) {
    const ArmCase& c = GetParam();
    std::vector<std::uint16_t> rotations = c.shoulder;
    rotations.push_back(0x4000); // mesh 1: no turn, as a one-word entry
    const Pose pose = PoseOf(RigFixture({{0, 100, 200, 300}}, {Keyframe({10, 20, 30}, rotations)}));
    ASSERT_EQ(pose.Meshes.size(), 2u);
    EXPECT_THAT(pose.Pivot(0), Near(10, 20, 30));
    EXPECT_THAT(pose.Pivot(1), Near(c.elbow.X, c.elbow.Y, c.elbow.Z));
}

INSTANTIATE_TEST_SUITE_P(
    QuarterTurns, ArmTurn,
    ::testing::Values(ArmCase{"None", {0, 0}, {110, 220, 330}},
                      ArmCase{"XOneWord", {kQuarterX}, {110, -280, 230}},
                      ArmCase{"YOneWord", {kQuarterY}, {310, 220, -70}},
                      ArmCase{"ZOneWord", {kQuarterZ}, {-190, 120, 330}},
                      // Two words: X in bits 29-20, Y in 19-10, Z in 9-0, 256 of 1024 a quarter.
                      ArmCase{"XTwoWords", {0x1000, 0x0000}, {110, -280, 230}},
                      ArmCase{"YTwoWords", {0x0004, 0x0000}, {310, 220, -70}},
                      ArmCase{"ZTwoWords", {0x0000, 0x0100}, {-190, 120, 330}}),
    [](const ::testing::TestParamInfo<ArmCase>& arm) { return std::string(arm.param.name); });

TEST(PoseRig, TurnsAboutZThenXThenY) {
    // A quarter about all three axes: (0, 0, 100) stays under Z, becomes
    // (0, -100, 0) under X and stays under Y. In any other order of the turns
    // it would end elsewhere (Z after Y and X: (0, 100, 0)).
    const std::uint16_t all = 0x1004, allLow = 0x0100; // X = Y = Z = 256
    const Pose pose = PoseOf(RigFixture({{0, 0, 0, 100}}, {Keyframe({0, 0, 0}, {all, allLow, 0x4000})}));
    EXPECT_THAT(pose.Pivot(1), Near(0, -100, 0));
}

TEST(PoseRig, ChildTurnsInsideItsParent) {
    // Mesh 0 a quarter about Y, mesh 1 a quarter about Z. Mesh 1's point
    // (1, 0, 0): Z gives (0, 1, 0), its offset (100, 201, 300), Y of mesh 0
    // (300, 201, -100), the keyframe offset (310, 221, -70).
    const Pose pose = PoseOf(RigFixture({{0, 100, 200, 300}}, {Keyframe({10, 20, 30}, {kQuarterY, kQuarterZ})}));
    EXPECT_THAT(pose.Meshes[1].Apply({1, 0, 0}), Near(310, 221, -70));
}

TEST(PoseRig, PushAndPopNestTheMeshes) {
    // Flags of meshes 1 to 7: push; none; pop and push; none; pop; none; pop
    // with the stack empty, which leaves the current mesh as it is.
    //   1: push 0, hangs from 0     2: from 1        3: pops 0, pushes it, from 0
    //   4: from 3                   5: pops 0, from 0 6: from 5   7: from 6
    const std::vector<std::array<std::int32_t, 4>> groups = {{2, 1, 0, 0},  {0, 2, 0, 0}, {3, 4, 0, 0}, {0, 8, 0, 0},
                                                            {1, 16, 0, 0}, {0, 32, 0, 0}, {1, 64, 0, 0}};
    WadFixture f = RigFixture(groups, {Keyframe({0, 0, 0}, {0x4000, 0x4000, kQuarterZ, 0x4000, 0x4000, 0x4000,
                                                           0x4000, 0x4000})});
    const TWad wad = f.Wad();
    const MovableRig rig = BuildRig(wad, 0);
    std::vector<std::int32_t> parents;
    for (const RigMesh& m : rig.Meshes) parents.push_back(m.Parent);
    EXPECT_THAT(parents, ElementsAre(-1, 0, 1, 0, 3, 0, 5, 6));

    // Mesh 2's quarter about Z turns nothing hung elsewhere: each pivot is the
    // sum of the offsets on its way from mesh 0.
    const Pose pose = PoseRig(rig, ReadKeyframe(wad, 0, 0, 8));
    EXPECT_THAT(pose.Pivot(2), Near(3, 0, 0));
    EXPECT_THAT(pose.Pivot(3), Near(4, 0, 0));
    EXPECT_THAT(pose.Pivot(4), Near(12, 0, 0));
    EXPECT_THAT(pose.Pivot(5), Near(16, 0, 0));
    EXPECT_THAT(pose.Pivot(7), Near(112, 0, 0));
}

TEST(PoseRig, DamagedFlagHangsTheMeshBelowThePreviousOneAsTheOutlineDoes) {
    // Mesh 1 pushes mesh 0; mesh 2's flag 5 is damage and reads as 0, so it
    // hangs from mesh 1 (read as bits, its pop bit would take mesh 0 back).
    // Mesh 3's flag 6 likewise pushes nothing: its pop takes mesh 0 back.
    WadFixture f = RigFixture({{2, 1, 0, 0}, {5, 2, 0, 0}, {6, 4, 0, 0}, {1, 8, 0, 0}},
                              {Keyframe({0, 0, 0}, {0x4000, 0x4000, 0x4000, 0x4000, 0x4000})});
    const TWad wad = f.Wad();
    std::vector<std::int32_t> parents;
    for (const RigMesh& m : BuildRig(wad, 0).Meshes) parents.push_back(m.Parent);
    EXPECT_THAT(parents, ElementsAre(-1, 0, 1, 2, 0));
}

TEST(PoseRig, FlagTwoKeepsTheParentForTheMeshAfterThePop) {
    // Mesh 1 pushes mesh 0 and is turned a quarter about Z; mesh 2 hangs from
    // it at (10, 0, 0), which the turn carries to (0, 10, 0); mesh 3 pops back
    // to mesh 0 and is not turned.
    const Pose pose = PoseOf(RigFixture({{2, 5, 0, 0}, {0, 10, 0, 0}, {1, 0, 7, 0}},
                                        {Keyframe({0, 0, 0}, {0x4000, kQuarterZ, 0x4000, 0x4000})}));
    EXPECT_THAT(pose.Pivot(2), Near(5, 10, 0));
    EXPECT_THAT(pose.Pivot(3), Near(0, 7, 0));
}

TEST(EntryAngles, ReadsBothForms) {
    struct Case {
        std::uint16_t first, second;
        MeshAngles angles;
    };
    const Case cases[] = {
        {0x4400, 0, {0.25, 0, 0}},
        {0x8800, 0, {0, 0.5, 0}},
        {0xCFFF, 0, {0, 0, 4095 / 4096.0}},
        {0x7400, 0, {0.25, 0, 0}}, // bits 13 and 12 are not part of the angle
        {0x3FFF, 0xFFFF, {1023 / 1024.0, 1023 / 1024.0, 1023 / 1024.0}},
        {0x1000, 0x0000, {0.25, 0, 0}},
        {0x0004, 0x0000, {0, 0.25, 0}},
        {0x0000, 0x0100, {0, 0, 0.25}},
        {0x0000, 0x0000, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryAngles(c.first, c.second), c.angles) << std::hex << c.first << ' ' << c.second;
}

TEST(ReadKeyframe, TakesEntriesPastFrameSizeFromTheNextKeyframe) {
    // FrameSize 10 holds mesh 0's one-word entry; mesh 1's two-word entry is
    // the first two words of keyframe 1, as the game reads it.
    WadFixture f = RigFixture({{0, 1, 0, 0}}, {Keyframe({1, 2, 3}, {kQuarterX}), Keyframe({4, 5, 6}, {0x0004, 0})}, 10);
    f.Frames[10] = 0x0000;
    f.Frames[11] = 0x0100;
    const TWad wad = f.Wad();
    const KeyframeValues k0 = ReadKeyframe(wad, 0, 0, 2);
    EXPECT_EQ(k0.Offset, (Vec3{1, 2, 3}));
    EXPECT_THAT(k0.Rotations, ElementsAre(MeshAngles{0.25, 0, 0}, MeshAngles{0, 0, 0.25}));
}

TEST(ReadKeyframe, RefusesWhatLiesOutsideTheData) {
    struct Case {
        const char* name;
        TWadAnimation animation;
        std::int64_t keyframe, meshes;
        std::string reason;
    };
    // 20 words of Frames; each case's animation is the only one.
    const Case cases[] = {
        {"PastTheCount", Anim().Size(10).Frames(0, 1).Rate(2), 2, 1, "keyframe 2 does not exist: the animation has 2 keyframes"},
        // Frames 0 to 2 at rate 1 store 3 keyframes, although the outline lists 4.
        {"PastTheStoredCount", Anim().Size(4).Frames(0, 2).Rate(1), 3, 1, "keyframe 3 does not exist: the animation has 3 keyframes"},
        {"NegativeIndex", Anim().Size(10), -1, 1, "keyframe -1 does not exist"},
        {"UndefinedCount", Anim().Size(10).Frames(0, 4), 0, 1, "FrameRate is 0 while FrameStart 0 differs from FrameEnd 4"},
        {"NegativeOffset", Anim().Offset(-2).Size(10), 0, 1, "FrameOffset -2 is below 0"},
        {"BoxPastTheEnd", Anim().Offset(24).Size(10), 0, 1, "its box and offset, words 12 to 20, run past the end"},
        {"EntryPastTheEnd", Anim().Offset(22).Size(10), 0, 1, "its rotation entries from word 20, at least one word for each of 1 meshes"},
        {"SecondWordPastTheEnd", Anim().Offset(20).Size(10), 0, 1, "the rotation entry of mesh 0 at word 19 runs past the end"},
        {"LaterMeshPastTheEnd", Anim().Offset(18).Size(10), 0, 2, "the rotation entry of mesh 1 at word 19 runs past the end"},
        {"HugeMeshCount", Anim().Size(10), 0, 65535, "its rotation entries from word 9, at least one word for each of 65535 meshes, run past the end"},
    };
    for (const Case& c : cases) {
        WadFixture f;
        f.Animations = {c.animation};
        f.Frames.assign(20, 0x4000);
        f.Frames[19] = 0x0001; // a two-word entry on the last word
        const TWad wad = f.Wad();
        try {
            ReadKeyframe(wad, 0, c.keyframe, c.meshes);
            ADD_FAILURE() << c.name << ": read";
        } catch (const PellomarError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.reason)) << c.name;
            EXPECT_THAT(e.what(), ::testing::StartsWith("animation 0 ")) << c.name;
        }
    }
}

TEST(KeyframeCount, CountsTheStoredKeyframes) {
    WadFixture f;
    // 3 listed, 4 stored: the one at frame 12 that frames 9 and 10 move towards.
    f.Animations = {Anim().Size(10).Frames(0, 10).Rate(4)};
    f.Frames.assign(40, 0x4000);
    const TWad wad = f.Wad();
    EXPECT_EQ(KeyframeCount(wad, 0), 4);
    EXPECT_EQ(ReadKeyframe(wad, 0, 3, 1).Rotations.size(), 1u);
}

TEST(Interpolate, TakesTheShorterWayAcrossTheSeam) {
    KeyframeValues from, to;
    from.Offset = {0, 0, 0};
    to.Offset = {10, 20, -30};
    from.Box = {0, 0, 0, 0, 0, 100};
    to.Box = {10, -10, 0, 0, 0, 0};
    // X: 1000/1024 to 8/1024 goes up through the seam (32 units), Y: 8 to 1000
    // goes down through it, Z: 100 to 300 goes straight.
    from.Rotations = {{1000 / 1024.0, 8 / 1024.0, 100 / 1024.0}};
    to.Rotations = {{8 / 1024.0, 1000 / 1024.0, 300 / 1024.0}};
    const KeyframeValues quarter = Interpolate(from, to, 0.25);
    EXPECT_EQ(quarter.Rotations[0], (MeshAngles{1008 / 1024.0, 0, 150 / 1024.0}));
    EXPECT_EQ(Interpolate(from, to, 0.5).Rotations[0], (MeshAngles{1016 / 1024.0, 1016 / 1024.0, 200 / 1024.0}));
    EXPECT_EQ(Interpolate(from, to, 0.5).Offset, (Vec3{5, 10, -15}));
    EXPECT_EQ(quarter.Box, (std::array<std::int16_t, 6>{3, -3, 0, 0, 0, 75})); // 2.5 and 75 rounded
    EXPECT_EQ(Interpolate(from, to, 1).Rotations[0], to.Rotations[0]);
    EXPECT_EQ(Interpolate(from, to, 0).Rotations[0], from.Rotations[0]);
}

TEST(MovableRig, RefusesMeshesOutsideTheirSections) {
    struct Case {
        const char* name;
        std::uint16_t meshes, startMesh;
        std::uint32_t treeWord;
        std::string reason;
    };
    // 4 mesh pointers, 8 mesh-tree words.
    const Case cases[] = {
        {"NoMeshes", 0, 0, 0, "movable 0 has no meshes (NumMeshes 0)"},
        {"PastThePointers", 3, 2, 0, "movable 0: its 3 meshes from StartMesh 2 run past the end of MeshPointers (4 pointers)"},
        {"PastTheTree", 3, 0, 4,
         "movable 0: the mesh-tree groups of its 2 meshes after the first, from word 4, run past the end of MeshTree (8 words)"},
    };
    for (const Case& c : cases) {
        WadFixture f;
        f.MeshPointers.assign(4, 0);
        f.MeshTree.assign(8, 0);
        TWadMovable m = MovableRec(1, c.meshes);
        m.StartMesh = c.startMesh;
        m.MeshTree = c.treeWord;
        f.Movables = {m};
        const TWad wad = f.Wad();
        try {
            BuildRig(wad, 0);
            ADD_FAILURE() << c.name << ": built";
        } catch (const PellomarError& e) {
            EXPECT_EQ(std::string(e.what()), c.reason) << c.name;
        }
    }
    const TWad wad = RigFixture({}, {}).Wad();
    EXPECT_THROW(BuildRig(wad, 1), PellomarError);
    EXPECT_THROW(BuildRig(wad, -1), PellomarError);
}

} // namespace
