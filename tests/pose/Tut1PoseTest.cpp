// The pose core on the real WAD: every distinct mesh decodes and ends where
// the next begins, and one keyframe of a person against values worked out
// independently of this code from the file's words.
#include "PoseTestSupport.h"

#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"
#include "pose/PoseBounds.h"
#include "support/SharedWads.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

class Tut1Pose : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_TUT1();
        InitWad(wad);
        ASSERT_TRUE(LoadWad(wad, Tut1WadPath()));
    }
    void TearDown() override { FreeWad(wad); }
    TWad wad;
};

TEST_F(Tut1Pose, EveryMeshDecodesAndEndsWhereTheNextBegins) {
    const std::set<std::int32_t> pointers(wad.MeshPointers.begin(), wad.MeshPointers.end());
    ASSERT_EQ(pointers.size(), 301u);
    for (auto it = pointers.begin(); it != pointers.end(); ++it) {
        const DecodedMesh mesh = DecodeMesh(wad.MeshData, *it);
        const auto next = std::next(it);
        EXPECT_EQ(mesh.End, next == pointers.end() ? wad.MeshData.size() : std::uint64_t(*next)) << *it;
    }
}

TEST_F(Tut1Pose, Movable18Animation488Keyframe0) {
    const MovableRig rig = BuildRig(wad, 18);
    ASSERT_EQ(rig.Meshes.size(), 27u);
    EXPECT_TRUE(rig.Animations.Contains(488));
    // Groups from MeshTree word 1004: (2,-34,2,-4), (0,-1,160,4), (0,-13,213,-9), (3,37,2,-6), ...
    EXPECT_EQ(rig.Meshes[1].Parent, 0);
    EXPECT_EQ(rig.Meshes[3].Parent, 2);
    EXPECT_EQ(rig.Meshes[4].Parent, 0); // flag 3: back to mesh 0, kept on the stack
    EXPECT_EQ(rig.Meshes[8].Parent, 0);

    // Keyframe 0 from word 341448 / 2 = 170724: offset words (0, 65112, 8),
    // that is (0, -424, 8); mesh 0's entry 0x3E4F 0x7404 gives X 996, Y 989
    // and Z 4 of 1024. Mesh 1's pivot is R0 * (-34, 2, -4) + (0, -424, 8).
    const KeyframeValues values = ReadKeyframe(wad, 488, 0, 27);
    EXPECT_EQ(values.Offset, (Vec3{0, -424, 8}));
    EXPECT_EQ(values.Rotations[0], (MeshAngles{996 / 1024.0, 989 / 1024.0, 4 / 1024.0}));
    const Pose pose = PoseRig(rig, values);
    const auto near = [](Vec3 p, Vec3 q) { return std::abs(p.X - q.X) < 5e-4 && std::abs(p.Y - q.Y) < 5e-4 && std::abs(p.Z - q.Z) < 5e-4; };
    EXPECT_TRUE(near(pose.Pivot(1), {-32.375, -423.536, -3.299}));
    EXPECT_TRUE(near(pose.Pivot(2), {-25.204, -288.332, -88.654}));
    EXPECT_TRUE(near(pose.Pivot(3), {5.150, -157.127, -254.434}));
    EXPECT_TRUE(near(pose.Pivot(26), {-3.835, -642.558, -27.430}));

    const RigMeshes meshes = DecodeRigMeshes(wad, rig);
    EXPECT_TRUE(meshes.Problems.empty());
    const std::optional<PoseBox> box = PosedBounds(pose, meshes);
    ASSERT_TRUE(box);
    EXPECT_TRUE(near(box->Min, {-145.007, -792.161, -338.214}));
    EXPECT_TRUE(near(box->Max, {179.925, -72.407, 350.939}));
}

TEST_F(Tut1Pose, EveryKeyframeOfEveryMovableIsPosedOrRefused) {
    // Only the animations of movable 104, the last ones, are stored partly past
    // the end of Frames: their keyframes there are refused, all others posed.
    std::int64_t posed = 0, refused = 0;
    for (std::int64_t m = 0; m < wad.MovableCount; ++m) {
        MovableRig rig;
        try {
            rig = BuildRig(wad, m);
        } catch (const PellomarError&) {
            continue;
        }
        for (std::int32_t a = rig.Animations.First; a < rig.Animations.End; ++a)
            for (std::int32_t k = 0; k < KeyframeCount(wad, a); ++k) {
                try {
                    PoseRig(rig, ReadKeyframe(wad, a, k, std::int64_t(rig.Meshes.size())));
                    ++posed;
                } catch (const PellomarError& e) {
                    EXPECT_THAT(e.what(), ::testing::HasSubstr("lies outside the frame data"));
                    EXPECT_EQ(m, 104) << e.what();
                    ++refused;
                }
            }
    }
    EXPECT_GT(posed, 5000);
    EXPECT_GT(refused, 0);
}

} // namespace
