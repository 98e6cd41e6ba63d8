// A movable whose mesh pointers lie 4 bytes apart in one large run of bytes:
// each reads a mesh of some 196 KB that overlaps the next, so decoding its
// meshes would read the run once per pointer, the square of the file's size.
// Export, pose and the import of an animation (whose keyframes' boxes pose
// the meshes) measure that decoding from the meshes' headers and refuse it
// before any mesh is decoded; a small movable's meshes fit.
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "session/ExportOperation.h"
#include "session/ImportAnimationOperation.h"
#include "session/PoseOperation.h"
#include "support/ErrorOf.h"
#include "support/FileBytes.h"
#include "support/OperationFixtures.h"
#include "support/ScratchFolder.h"
#include "wad/WorkBudget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using ::testing::HasSubstr;

constexpr int kPointers = 20'000;

TEST(OverlappingMeshesBudget, TheMeasureCountsEachDistinctOffsetsDecoding) {
    // All pointers at offset 0: that mesh once. The decoder reads the header (12 bytes), the vertices
    // (195,834), the normal count, the normals (195,834) and the polygon count: 391,684 bytes; it holds the
    // vertices and normals (2 x 195,834); then the polygons' 391,668 bytes are not there and it stops.
    WadFixture shared = OverlappingMeshesFixture(kPointers);
    for (std::int32_t& pointer : shared.MeshPointers) pointer = 0;
    const TWad one = shared.Wad();
    EXPECT_EQ(RigMeshesDecodeBytes(one, BuildRig(one, 0)), 391'684u + 2 * 195'834u);

    // 4 bytes apart: every offset reads at least its vertices and holds them, together far past the budget.
    const WadFixture f = OverlappingMeshesFixture(kPointers);
    const TWad wad = f.Wad();
    const std::uint64_t all = RigMeshesDecodeBytes(wad, BuildRig(wad, 0));
    EXPECT_GE(all, std::uint64_t(kPointers) * 2 * 195'834);
    EXPECT_GT(all, 30 * WorkBudget(f.Bytes().size()));
}

TEST(OverlappingMeshesBudget, ExportAndPoseRefuseBeforeDecoding) {
    ScratchFolder folder;
    const std::string in = folder / "overlapping.wad";
    WriteFileBytes(in, OverlappingMeshesFixture(kPointers).Bytes());
    const WadSession session(in);
    ExportRequest exportRequest;
    exportRequest.Object = ObjectRef{ObjectKind::Movable, 0};
    exportRequest.Output = folder / "out.glb";
    ExportRequest skinRequest = exportRequest;
    skinRequest.Rig = GltfRig::Skin;
    ExportRequest allRequest;
    allRequest.Output = folder / "all";
    PoseRequest poseRequest;
    const struct {
        const char* name;
        std::function<void()> run;
        const char* reason;
    } cases[] = {
        {"export", [&] { Export(session, exportRequest, OutputWriter()); }, "): its meshes would need "},
        {"export as a skin", [&] { Export(session, skinRequest, OutputWriter()); }, "): its meshes would need "},
        {"pose", [&] { PoseKeyframe(session, poseRequest); }, "cannot pose: the meshes of movable 0 would need "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = ErrorOf(c.run);
        EXPECT_THAT(error, HasSubstr(c.reason));
        EXPECT_THAT(error, HasSubstr("more than the budget of " + ReadableBytes(WorkBudget(session.InputBytes()))));
    }
    EXPECT_FALSE(std::filesystem::exists(exportRequest.Output));
    // --all lists the movable as refused, for the same reason, and writes the rest.
    const ExportResult all = Export(session, allRequest, OutputWriter());
    ASSERT_FALSE(all.Objects.empty());
    ASSERT_TRUE(all.Objects[0].Failure);
    EXPECT_THAT(all.Objects[0].Failure->what(), HasSubstr("its meshes would need "));
}

// A keyframe holds the rotations of at most some 250 meshes, so the import
// refuses a rig of 20,000 before it looks at the meshes; 200 overlapping
// meshes still ask for about 150 MiB of decoding from a file of 400 KB.
// The import measures them before it reads the glTF file.
TEST(OverlappingMeshesBudget, TheImportOfAnAnimationMeasuresItsRigFirst) {
    ScratchFolder folder;
    const std::string in = folder / "overlapping.wad";
    const WadFixture f = OverlappingMeshesFixture(200);
    WriteFileBytes(in, f.Bytes());
    const TWad wad = f.Wad();
    const std::uint64_t need = f.Bytes().size() + RigMeshesDecodeBytes(wad, BuildRig(wad, 0));
    ASSERT_GT(need, WorkBudget(f.Bytes().size()));
    const WadSession session(in);
    // A clip of one keyframe turning nothing, for the movable's root mesh.
    ImportAnimationRequest importRequest; // a new animation after the movable's one
    importRequest.ClipFile = folder / "clip.gltf";
    importRequest.Output = folder / "imported.wad";
    std::ofstream(importRequest.ClipFile)
        << R"({"asset":{"version":"2.0"},"nodes":[{"name":"Mesh 00"}],)"
           R"("buffers":[{"byteLength":20,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAAAAAAAAgD8="}],)"
           R"("bufferViews":[{"buffer":0,"byteLength":4},{"buffer":0,"byteOffset":4,"byteLength":16}],)"
           R"("accessors":[{"bufferView":0,"componentType":5126,"count":1,"type":"SCALAR"},)"
           R"({"bufferView":1,"componentType":5126,"count":1,"type":"VEC4"}],)"
           R"("animations":[{"name":"Clip","samplers":[{"input":0,"output":1}],)"
           R"("channels":[{"sampler":0,"target":{"node":0,"path":"rotation"}}]}]})";
    EXPECT_EQ(ErrorOf([&] { ImportAnimation(session, importRequest, OutputWriter()); }),
              in + ": cannot import: the meshes of movable 0 would need " + ReadableBytes(need) +
                  ", more than the budget of " + ReadableBytes(WorkBudget(f.Bytes().size())) + " for a file of " +
                  ReadableBytes(f.Bytes().size()));
    EXPECT_FALSE(std::filesystem::exists(importRequest.Output));
}

TEST(OverlappingMeshesBudget, ASmallMovablesMeshesFit) {
    ScratchFolder folder;
    const std::string in = folder / "small.wad";
    WriteFileBytes(in, LongAnimationFixture(4).Bytes());
    const WadSession session(in);
    EXPECT_NO_THROW(PoseKeyframe(session, PoseRequest{}));
    const TWad wad = LongAnimationFixture(4).Wad();
    EXPECT_LT(RigMeshesDecodeBytes(wad, BuildRig(wad, 0)), 1024u);
}

} // namespace
