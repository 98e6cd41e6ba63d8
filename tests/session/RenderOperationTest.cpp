// The render as both faces call it: the pixels of a keyframe of a movable
// and of a static mesh, as the preview's subject draws them; the caption and
// problems the face writes over them; the objects, animations and keyframes
// refused by name; a rig that cannot be built drawn with its problem; and
// the budget's refusals before any mesh is decoded.
#include "session/RenderOperation.h"

#include "render/Camera.h"
#include "scene/PreviewFraming.h"
#include "scene/SubjectPicture.h"
#include "support/MeshBytes.h"
#include "support/OperationFixtures.h"
#include "support/WadFixture.h"
#include "wad/ByteSource.h"
#include "wad/RecordView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One movable of two triangles, the second hung 200 units up, whose one
// animation has two keyframes: the second turns the first mesh about Y;
// and one static mesh (IdObj 12) of the first triangle.
WadFixture TwoKeyframesWad() {
    WadFixture f;
    f.MeshData = TriangleMesh(300);
    f.MeshPointers = {0, 0};
    f.MeshTree = {0, 0, -200, 0};
    f.Movables = {MovableRec(9, 2)};
    f.Animations = {Anim().Size(11).Frames(0, 1).Rate(1)};
    for (const std::uint16_t turn : {std::uint16_t(0x8000), std::uint16_t(0x8000 | 256)}) {
        // The box, the offset, then mesh 0 turned about Y and mesh 1 not at all.
        const std::vector<std::uint16_t> keyframe = {std::uint16_t(-300), 300, std::uint16_t(-300), 300,
                                                     std::uint16_t(-300), 300, 0, 0, 0, turn, 0x8000};
        f.Frames.insert(f.Frames.end(), keyframe.begin(), keyframe.end());
    }
    TWadStaticMesh s{};
    s.IdObj = 12;
    s.Mesh = 0;
    f.StaticMeshes = {s};
    return f;
}

struct Loaded {
    std::vector<std::uint8_t> Bytes;
    MemorySource Source;
    WadSession Session;
    explicit Loaded(const WadFixture& f) : Bytes(f.Bytes()), Source(Bytes), Session(Source, "x.wad") {}
};

// Seen from behind (yaw 180): the triangles run clockwise from there.
RenderRequest Behind() {
    RenderRequest request;
    request.Yaw = 180;
    request.Pitch = 0;
    return request;
}

RenderRequest Movable(std::int64_t m, std::int64_t animation, std::int64_t keyframe) {
    RenderRequest request = Behind();
    request.Object.Index = m;
    request.Animation = animation;
    request.Keyframe = keyframe;
    return request;
}

RenderRequest Bare(RenderRequest request) {
    request.View.Grid = request.View.Skeleton = request.View.Boxes = false;
    return request;
}

std::size_t Drawn(const RenderImage& image) {
    const std::uint32_t background = 0xFF000000u | std::uint32_t(kBackground.R) << 16 | std::uint32_t(kBackground.G) << 8 |
                                     kBackground.B;
    return std::size_t(std::count_if(image.Pixels.begin(), image.Pixels.end(),
                                     [&](std::uint32_t p) { return p != background; }));
}

std::string ErrorOf(const WadSession& session, const RenderRequest& request) {
    try {
        RenderPicture(session, request);
    } catch (const PellomarError& e) {
        return e.what();
    }
    return "rendered";
}

} // namespace

// The keyframe asked for, posed, framed and drawn as the preview's subject
// draws it: the same pixels as the renderer gives for the subject's picture.
TEST(RenderOperation, DrawsAMovablesKeyframeAsThePreviewsSubject) {
    const WadFixture f = TwoKeyframesWad();
    const Loaded loaded(f);
    const TWad wad = f.Wad();
    PreviewSubject subject;
    subject.LoadMovable(RecordView(wad), 0);
    subject.LoadAnimation(RecordView(wad), 0);
    for (const std::int64_t k : {0, 1}) {
        RenderRequest request = Movable(0, 0, k);
        request.Width = 320;
        request.Height = 200;
        const RenderResult result = RenderPicture(loaded.Session, request);
        ASSERT_EQ(result.Image.Width, 320);
        ASSERT_EQ(result.Image.Height, 200);
        Renderer renderer;
        const PreviewFrame frame = subject.KeyframeAt(std::int32_t(k));
        ASSERT_TRUE(frame.Posed) << frame.Problem;
        RenderCamera camera = FrameSubject(subject).value();
        camera.Yaw = 3.14159265358979323846;
        camera.Pitch = 0;
        const RenderImage& expected = renderer.Render(SceneOf(PictureOf(subject, frame)), camera, RenderOptions{}, 320, 200);
        EXPECT_TRUE(result.Image.Pixels == expected.Pixels) << "keyframe " << k;
        EXPECT_EQ(result.Caption, (std::vector<std::string>{"Movable 0", "Animation 0, keyframe " + std::to_string(k)}));
        EXPECT_TRUE(result.Problems.empty());
        EXPECT_EQ(result.SkippedNote, "");
    }
    // The second keyframe turns a mesh: the object alone is drawn otherwise.
    const RenderResult first = RenderPicture(loaded.Session, Bare(Movable(0, 0, 0)));
    const RenderResult second = RenderPicture(loaded.Session, Bare(Movable(0, 0, 1)));
    EXPECT_GT(Drawn(first.Image), 1000u);
    EXPECT_FALSE(first.Image.Pixels == second.Image.Pixels);
    // Yaw and pitch turn the camera from the home angles.
    RenderRequest turned = Bare(Movable(0, 0, 0));
    turned.Yaw = 150;
    EXPECT_FALSE(RenderPicture(loaded.Session, turned).Image.Pixels == first.Image.Pixels);
}

TEST(RenderOperation, DrawsAStaticMeshWithItsCaption) {
    const Loaded loaded(TwoKeyframesWad());
    RenderRequest request = Behind();
    request.Static = true;
    const RenderResult result = RenderPicture(loaded.Session, Bare(request));
    EXPECT_EQ(result.Caption, std::vector<std::string>{"Static 0 (object 12)"});
    EXPECT_TRUE(result.Problems.empty());
    EXPECT_GT(Drawn(result.Image), 1000u);
    EXPECT_EQ(result.Image.Width, 800);
    EXPECT_EQ(result.Image.Height, 600);
}

// What the WAD does not have is refused, naming the file and the step.
TEST(RenderOperation, RefusesWhatTheWadDoesNotHave) {
    const Loaded loaded(TwoKeyframesWad());
    RenderRequest staticMesh = Behind();
    staticMesh.Static = true;
    staticMesh.Object.Index = 1;
    RenderRequest donor = Movable(0, 0, 0);
    donor.MeshesFrom = RenderObjectName{4, {}};
    RenderRequest named = Movable(0, 0, 0);
    named.Object.SlotName = "lara_skin";
    const struct {
        RenderRequest Request;
        const char* Says;
    } cases[] = {
        {Movable(1, 0, 0), "x.wad: cannot pose: movable 1 does not exist: the WAD has 1 movables"},
        {staticMesh, "x.wad: cannot pose: static mesh 1 does not exist: the WAD has 1 static meshes"},
        {donor, "x.wad: cannot pose: movable 4 does not exist: the WAD has 1 movables"},
        {Movable(0, 1, 0), "x.wad: cannot pose: animation 1 is not one of movable 0's animations (0 to 0)"},
        {Movable(0, 0, 2), "x.wad: cannot pose: animation 0 keyframe 2 does not exist: the animation has 2 keyframes"},
        {Movable(0, 0, -1), "x.wad: cannot pose: animation 0 keyframe -1 does not exist: the animation has 2 keyframes"},
        {named, "x.wad: cannot pose: no movable of the WAD is LARA_SKIN (ObjectId 8)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(loaded.Session, c.Request), c.Says);
}

// A rig that cannot be built, or meshes that do not decode, are drawn with
// their problems, as the window shows them; the face says them too.
TEST(RenderOperation, DrawsWhatItCannotDrawWholeWithItsProblem) {
    WadFixture broken = TwoKeyframesWad();
    broken.Movables[0].MeshTree = 8; // the second mesh's group lies past the mesh tree
    const Loaded rigless(broken);
    const RenderResult noRig = RenderPicture(rigless.Session, Movable(0, 0, 0));
    ASSERT_EQ(noRig.Problems.size(), 1u);
    PreviewSubject subject;
    const TWad wad = broken.Wad();
    subject.LoadMovable(RecordView(wad), 0);
    ASSERT_FALSE(subject.HasRig());
    EXPECT_EQ(noRig.Problems[0], subject.RigProblem());
    EXPECT_GT(Drawn(noRig.Image), 0u); // the grid
    EXPECT_EQ(Drawn(RenderPicture(rigless.Session, Bare(Movable(0, 0, 0))).Image), 0u);

    WadFixture f = WadFixture::SingleObject(3);
    f.MeshPointers[2] = 20; // into mesh 0's slot, past its 16 bytes: no mesh starts there
    const Loaded undecoded(f);
    const RenderResult meshless = RenderPicture(undecoded.Session, Movable(0, 0, 0));
    ASSERT_EQ(meshless.Problems.size(), 1u);
    EXPECT_NE(meshless.Problems[0].find("does not decode"), std::string::npos) << meshless.Problems[0];
}

// Over the budget: refused before the meshes are decoded, or the picture drawn.
TEST(RenderOperation, RefusesWorkPastTheBudget) {
    const Loaded overlapping(OverlappingMeshesFixture());
    const std::string meshes = ErrorOf(overlapping.Session, Movable(0, 0, 0));
    EXPECT_EQ(meshes.rfind("x.wad: cannot pose: the meshes of movable 0 would need ", 0), 0u) << meshes;
    EXPECT_NE(meshes.find("more than the budget of "), std::string::npos) << meshes;

    const Loaded small(TwoKeyframesWad());
    RenderRequest huge = Movable(0, 0, 0);
    huge.Width = huge.Height = 8192;
    const std::string picture = ErrorOf(small.Session, huge);
    EXPECT_EQ(picture.rfind("x.wad: cannot pose: a picture of 8192 x 8192 pixels would need ", 0), 0u) << picture;
}

// A rig that hangs one large mesh on many places reaches the renderer's
// limits: 200,000 polygons, and polygons filling 1024 times the picture (all
// of them facing the camera, stacked in one place: filling them all would
// take half a minute). The picture is drawn up to them, and the note says so.
TEST(RenderOperation, SaysWhenThePictureLeftPolygonsOut) {
    constexpr int kPolygons = 1000;
    std::vector<std::uint8_t> mesh;
    for (const int v : {0, 0, 0, 20, 0, 3, 0, 0, 0, 300, 0, 0, 0, 300, 0, 0, kPolygons}) Put16(mesh, v);
    for (int p = 0; p < kPolygons; ++p) {
        for (const int v : {8, 0, 1, 2, 0}) Put16(mesh, v); // a triangle over the three vertices
        Put16(mesh, 0);                                      // its attributes
    }
    WadFixture f;
    f.MeshData = mesh;
    const auto rigOf = [&](int meshes) {
        f.MeshPointers.assign(std::size_t(meshes), 0);
        f.MeshTree.clear();
        for (int i = 1; i < meshes; ++i) f.MeshTree.insert(f.MeshTree.end(), {0, 0, 0, 0});
        TWadMovable movable = MovableRec(9, std::uint16_t(meshes));
        movable.Animation = -1; // drawn in its rest pose
        f.Movables = {movable};
        return f;
    };
    const std::string polygons = "Only the meshes up to 200000 polygons are drawn";
    const std::string coverage = "Only the polygons that fill up to 1024 times the picture are drawn";
    const Loaded stacked(rigOf(int(Renderer::kMaxPolygons / kPolygons) + 1));
    const RenderResult both = RenderPicture(stacked.Session, Movable(0, 0, 0));
    EXPECT_EQ(both.SkippedNote, polygons + "\n" + coverage);
    EXPECT_TRUE(both.Problems.empty());
    EXPECT_GT(Drawn(both.Image), 1000u);
    // Seen from the front they face away: culled, nothing filled, only the polygon limit.
    RenderRequest front = Movable(0, 0, 0);
    front.Yaw = 0;
    EXPECT_EQ(RenderPicture(stacked.Session, front).SkippedNote, polygons);
    // 2,000 such triangles stay within it: all drawn.
    const Loaded few(rigOf(2));
    EXPECT_EQ(RenderPicture(few.Session, Movable(0, 0, 0)).SkippedNote, "");
    const Loaded many(rigOf(50));
    EXPECT_EQ(RenderPicture(many.Session, Movable(0, 0, 0)).SkippedNote, coverage);
}
