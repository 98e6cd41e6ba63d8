// The builder's frame: root lines, the plain item sections, quick-load mode,
// the end-before-start repair, the counters and the focus node.
#include "OutlineBuilderTestSupport.h"

#include "wad/PellomarError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Expected text in the layout Indented produces: one tab per level, the root first. The sixteen
// lines below the root fix the row numbers other tests use, for example row 12 for the mesh tree,
// 14 for the movables and 15 for the static meshes. A header added or moved here shifts those rows
// and the 17 in the count checks.
const char* const kEmptyOutline =
    "WAD\n"
    "\tVersion: 129\n"
    "\t# Textures: 0\n"
    "\tTexture Table: ***\n"
    "\tTexture Size: 0\n"
    "\tTexture Bitmap: ***\n"
    "\t# Mesh Pointers: 0\n"
    "\tMesh Data Size: 0\n"
    "\tMesh Data: ***\n"
    "\t# Animations: 0\n"
    "\t# State Changes: 0\n"
    "\t# AnimDispatch Changes: 0\n"
    "\t# AnimCommands: 0\n"
    "\t# Mesh Tree: 0\n"
    "\t# Frames: 0\n"
    "\t# Movables: 0\n"
    "\t# StaticMesh: 0\n";

// Covers the record with nothing to list. Both the text and the state around it are checked: a
// stale focus must fall back to node 0, the root, because there is no mesh-tree line to point at.
TEST(OutlineBuilder, EmptyRecordGivesTheRootAndItsSixteenLines) {
    OutlineRun run{WadFixture{}};
    run.counters.FocusNodeIndex = 7; // left over from an earlier outline
    run.Build();
    EXPECT_EQ(run.store.Count(), 17u);
    EXPECT_EQ(Indented(run.store), kEmptyOutline);
    EXPECT_EQ(run.counters.FocusNodeIndex, 0);
    // The store must be left sealed by a build, including one that stops with an error, which
    // ZeroFrameRateStopsTheBuildNamingTheAnimation checks.
    EXPECT_TRUE(run.store.Sealed());
    EXPECT_EQ(run.counters.FixCount, 0);
}

// Rebuilds into one store, first full after full, then full after quick. Lines left over from the
// build before would show up as a longer or different text. The fixture must need no repair that
// changes a shown value, or the second text would differ from the first.
TEST(OutlineBuilder, EveryBuildReplacesTheOutline) {
    OutlineRun run{WadFixture::SingleObject(3)};
    run.Build();
    const std::string first = Indented(run.store);
    run.Build();
    EXPECT_EQ(Indented(run.store), first);
    run.Build(true);
    run.Build();
    EXPECT_EQ(Indented(run.store), first);
}

// One element of every plainly listed section, with the extreme values
// whose sign or width the lines must get right.
WadFixture OneOfEverything() {
    // The fields of the animation get different small numbers where no extreme value is needed, so
    // two lines that swap their fields cannot pass unnoticed in the expected text.
    WadFixture f;
    f.Version = -3;
    f.Textures.resize(2);
    f.TextureBitmap.resize(5);
    f.MeshPointers = {0, -4096};
    f.MeshData.resize(6); // 3 words: 6 bytes
    // The helpers take the index before the count: States(1, 2) is listed as StateChange 1 and
    // NumStateChanges 2, Commands(5, 6) as AnimCom 5 and NumAnimCom 6. The lines print the count
    // first. Frames 3 to 9 at rate 255 give a single keyframe, and as the record has no frame
    // data, its line reads "outside the frame data".
    TWadAnimation a = Anim().Offset(-20).Rate(255).Size(12).State(65535).Frames(3, 9).States(1, 2).Commands(5, 6);
    a.Unknown0 = 1; a.Speed = 2; a.AccelLo = 3; a.AccelHi = 4;
    a.Unknown1 = 5; a.Unknown2 = 6; a.Unknown3 = 7; a.Unknown4 = 8;
    a.NextAnimation = 9; a.NextFrame = 10;
    f.Animations = {a};
    // The arguments are the state, the first dispatch and the number of dispatches, so 7 is listed
    // as AnimDispatch and 2 as NumAnimDispatch.
    f.StateChanges = {StateChangeRec(65535, 7, 2)};
    f.Dispatches = {TWadDispatch{1, 65535, 3, 4}};
    f.Commands = {65535, 3};
    TWadMovable m = MovableRec(0xFFFFFFFFu, 65535);
    // MeshTree is unsigned and Animation signed, so the same pattern of one bits must be listed as
    // 4294967295 for the first and -1 for the second.
    m.StartMesh = 2; m.MeshTree = 0xFFFFFFFFu; m.FrameOffset = 40; m.Animation = -1;
    f.Movables = {m};
    TWadStaticMesh s{};
    s.IdObj = -1; s.Mesh = 65535;
    // The box limits run from the lowest to the highest signed 16-bit number, while Mesh and Flag
    // hold 65535. A line that read either kind with the wrong sign would differ from the expected
    // text.
    s.VX1 = -32768; s.VX2 = 32767; s.VY1 = -1; s.VY2 = 1; s.VZ1 = -2; s.VZ2 = 2;
    s.CX1 = -3; s.CX2 = 3; s.CY1 = -4; s.CY2 = 4; s.CZ1 = -5; s.CZ2 = 5; s.Flag = 65535;
    f.StaticMeshes = {s};
    return f;
}

// Compares the whole outline as one text, so the order of the sections and of the fields within an
// element is checked along with the values.
TEST(OutlineBuilder, ListsEveryFieldOfThePlainSectionsInOrder) {
    OutlineRun run{OneOfEverything()};
    run.Build();
    const std::string expected =
        "WAD\n"
        "\tVersion: -3\n"
        "\t# Textures: 2\n"
        "\tTexture Table: ***\n"
        "\tTexture Size: 5\n"
        "\tTexture Bitmap: ***\n"
        "\t# Mesh Pointers: 2\n"
        "\t\tMesh 00: 0\n"
        "\t\tMesh 01: -4096\n"
        "\tMesh Data Size: 6\n"
        "\tMesh Data: ***\n"
        "\t# Animations: 1\n"
        "\t\tAnimation 00\n"
        "\t\t\tFrameOffset: -20\n"
        "\t\t\tFrameRate: 255\n"
        "\t\t\tFrameSize: 12\n"
        "\t\t\tStateId: 65535\n"
        "\t\t\tUnknown 0: 1\n"
        "\t\t\tSpeed: 2\n"
        "\t\t\tAccelLo: 3\n"
        "\t\t\tAccelHi: 4\n"
        "\t\t\tUnknown 1: 5\n"
        "\t\t\tUnknown 2: 6\n"
        "\t\t\tUnknown 3: 7\n"
        "\t\t\tUnknown 4: 8\n"
        "\t\t\tFrameStart: 3\n"
        "\t\t\tFrameEnd: 9\n"
        "\t\t\tNextAnimation: 9\n"
        "\t\t\tNextFrame: 10\n"
        "\t\t\tNumStateChanges: 2\n"
        "\t\t\tStateChange: 1\n"
        "\t\t\tNumAnimCom: 6\n"
        "\t\t\tAnimCom: 5\n"
        "\t# State Changes: 1\n"
        "\t\tStateChange 00\n"
        "\t\t\tStateId: 65535\n"
        "\t\t\tNumAnimDispatch: 2\n"
        "\t\t\tAnimDispatch: 7\n"
        "\t# AnimDispatch Changes: 1\n"
        "\t\tAnimDispatch 00\n"
        "\t\t\tLow: 1\n"
        "\t\t\tHigh: 65535\n"
        "\t\t\tNextAnimation: 3\n"
        "\t\t\tNextFrame: 4\n"
        "\t# AnimCommands: 2\n"
        "\t\tAnimCommands 000: 65535\n"
        "\t\tAnimCommands 001: 3\n"
        "\t# Mesh Tree: 0\n"
        "\t# Frames: 0\n"
        "\t\tAnimation 00:   1 Real frames\n"
        "\t\t\tFrame 00: outside the frame data\n"
        "\t# Movables: 1\n"
        "\t\tMovable 0\n"
        "\t\t\tObjectId: 4294967295\n"
        "\t\t\tNumMeshes: 65535\n"
        "\t\t\tStartMesh: 2\n"
        "\t\t\tMeshTree: 4294967295\n"
        "\t\t\tFrameOffset: 40\n"
        "\t\t\tAnimation: -1\n"
        "\t# StaticMesh: 1\n"
        "\t\tStaticMesh 0\n"
        "\t\t\tIdObj: -1\n"
        "\t\t\tMesh: 65535\n"
        "\t\t\tVX1: -32768\n"
        "\t\t\tVX2: 32767\n"
        "\t\t\tVY1: -1\n"
        "\t\t\tVY2: 1\n"
        "\t\t\tVZ1: -2\n"
        "\t\t\tVZ2: 2\n"
        "\t\t\tCX1: -3\n"
        "\t\t\tCX2: 3\n"
        "\t\t\tCY1: -4\n"
        "\t\t\tCY2: 4\n"
        "\t\t\tCZ1: -5\n"
        "\t\t\tCZ2: 5\n"
        "\t\t\tFlag: 65535\n";
    EXPECT_EQ(Indented(run.store), expected);
    // A keyframe outside the frame data is reported in its line but is not a repair, so the
    // counter stays at 0.
    EXPECT_EQ(run.counters.FixCount, 0);
}

// Gives the quick mode a record that a full build would change in two places, and checks that
// neither the lines nor the record nor the counters show any trace of a repair.
TEST(OutlineBuilder, QuickLoadListsOnlyHeadersMovablesAndStaticMeshes) {
    WadFixture f = OneOfEverything();
    f.Movables.push_back(MovableRec(7));
    f.Animations[0].FrameStart = 10; // damage that only the full outline repairs
    f.Animations[0].FrameEnd = 5;
    // Flag 7 is one the full build would set to 0 and count. Quick mode must still print the word
    // count, 4, in the header.
    f.MeshTree = {7, 0, 0, 0};
    OutlineRun run{f};
    run.counters.FocusNodeIndex = 3;
    run.Build(true);

    // A movable takes 7 lines, its own and six fields; a static mesh takes 16, its own and fifteen
    // fields. With the 17 fixed lines that makes 17 + 14 + 16 = 47.
    EXPECT_EQ(run.store.Count(), 17u + 2 * 7 + 16);
    const OutlineStore::NodeIndex root = 0;
    EXPECT_EQ(run.store.ChildCount(root), 16u);
    // Rows 0 to 13 are the headers before the movables. None may have children, although the
    // record holds mesh pointers, animations, state changes, dispatches, commands and mesh-tree
    // words.
    for (std::uint32_t row = 0; row < 14; ++row)
        EXPECT_EQ(run.store.ChildCount(run.store.Child(root, row)), 0u) << run.store.Text(run.store.Child(root, row));
    EXPECT_THAT(ChildTexts(run.store, run.store.Child(root, 14)), ElementsAre("Movable 0", "Movable 1"));
    EXPECT_THAT(ChildTexts(run.store, run.store.Child(root, 15)), ElementsAre("StaticMesh 0"));
    EXPECT_EQ(run.store.Text(run.store.Child(root, 12)), "# Mesh Tree: 4");

    EXPECT_EQ(run.counters.FixCount, 0);
    EXPECT_EQ(run.platform.beeps, 0);
    EXPECT_EQ(run.wad.Animations[0].FrameEnd, 5);
    EXPECT_EQ(run.wad.MeshTree[0], 7);
    // The mesh tree has words, but without its lines there is no "Mesh 00" to focus on, so the
    // stale 3 becomes the root.
    EXPECT_EQ(run.counters.FocusNodeIndex, 0);
}

// Finds the section by its exact header text, which contains the count, and takes the animation by
// its row, since labels repeat after 99. It needs a full build before it: a quick one leaves the
// header without children.
std::vector<std::string> AnimationFields(const OutlineRun& run, std::uint32_t animation) {
    const auto header = FindNode(run.store, "# Animations: " + std::to_string(run.wad.AnimationCount));
    return ChildTexts(run.store, run.store.Child(header, animation));
}

// The repair is written back to the record, which is why a second build finds nothing to repair
// and neither counts nor beeps again.
TEST(OutlineBuilder, EndBeforeStartIsRepairedAndCountedOnceAcrossBuilds) {
    WadFixture f;
    // One end before its start, one equal to it and one after it: 10 to 5 becomes 10 to 10, while
    // 4 to 4 and 2 to 3 stay as they are.
    f.Animations = {Anim().Frames(10, 5).Rate(1), Anim().Frames(4, 4), Anim().Frames(2, 3).Rate(1)};
    OutlineRun run{f};
    run.Build();

    // Fields are picked by position: 12 is FrameStart and 13 is FrameEnd. A field line added
    // before them shifts these numbers.
    EXPECT_EQ(AnimationFields(run, 0)[12], "FrameStart: 10");
    EXPECT_EQ(AnimationFields(run, 0)[13], "FrameEnd: 10");
    EXPECT_EQ(run.wad.Animations[0].FrameEnd, 10);
    EXPECT_EQ(run.wad.Animations[1].FrameEnd, 4); // equal is no fault
    EXPECT_EQ(run.counters.FixCount, 1);
    EXPECT_EQ(run.platform.beeps, 1);
    EXPECT_EQ(run.platform.fixText, "  Quick Fix applied (1)");

    run.Build();
    EXPECT_EQ(AnimationFields(run, 0)[13], "FrameEnd: 10");
    EXPECT_EQ(run.counters.FixCount, 1);
    EXPECT_EQ(run.platform.beeps, 1);
}

// The end 65535 stands for a missing one. It is not below any start, so the animation section
// passes it by; the frames section, which comes later, sets it to 0 without counting. Two builds
// are needed before the second animation settles.
TEST(OutlineBuilder, MissingEndIsRepairedSilentlyAfterTheAnimationSection) {
    WadFixture f;
    f.Animations = {Anim().Frames(0, 65535).Rate(1).Size(10), Anim().Frames(4, 65535).Rate(1).Size(10)};
    f.Frames.assign(10, 0x4000);
    OutlineRun run{f};
    run.Build();

    // This build's animation section still shows the value as read.
    EXPECT_EQ(AnimationFields(run, 0)[13], "FrameEnd: 65535");
    EXPECT_EQ(AnimationFields(run, 1)[13], "FrameEnd: 65535");
    EXPECT_EQ(run.wad.Animations[0].FrameEnd, 0);
    EXPECT_EQ(run.wad.Animations[1].FrameEnd, 0);
    EXPECT_EQ(run.counters.FixCount, 0);
    EXPECT_EQ(run.platform.beeps, 0);
    const auto frames = FindNode(run.store, "# Frames: 10");
    // The second animation now runs from 4 to 0, so its number of keyframes is negative. The line
    // still shows it, and no keyframe lines may follow.
    EXPECT_THAT(ChildTexts(run.store, frames), ElementsAre("Animation 00:   1 Real frames",
                                                           "Animation 01:   -2 Real frames"));
    EXPECT_EQ(run.store.ChildCount(run.store.Child(frames, 0)), 1u);
    EXPECT_EQ(run.store.ChildCount(run.store.Child(frames, 1)), 0u);

    // The next build sees FrameEnd 0: below the start of the second animation,
    // which the animation section now repairs and counts.
    run.Build();
    EXPECT_EQ(AnimationFields(run, 0)[13], "FrameEnd: 0");
    EXPECT_EQ(AnimationFields(run, 1)[13], "FrameEnd: 4");
    EXPECT_EQ(run.counters.FixCount, 1);
    // The node index found after the first build is used again here. That works because the same
    // number of lines precedes the frames header in both builds.
    EXPECT_THAT(ChildTexts(run.store, frames), ElementsAre("Animation 00:   1 Real frames",
                                                           "Animation 01:   1 Real frames"));
}

// Each list is one longer than its number width can show, so the last item has the number where
// cutting sets in: item 100 reads 00 at two digits and item 1000 reads 000 at three.
TEST(OutlineBuilder, ItemNumbersAreCutToTheirWidthButMovablesAreNot) {
    WadFixture f;
    f.Animations.assign(101, Anim().Frames(1, 0).Rate(1)); // repaired to 1..1: one keyframe
    f.Commands.assign(1001, 0);
    f.MeshPointers.assign(101, 0);
    f.StateChanges.assign(101, StateChangeRec(0, 0, 0));
    f.Dispatches.assign(101, TWadDispatch{});
    f.Movables.assign(101, MovableRec(1));
    f.StaticMeshes.assign(101, TWadStaticMesh{});
    OutlineRun run{f};
    run.Build();
    // Returns the text of the last line below a header. The header must have at least one child,
    // since ChildCount is unsigned and 0 - 1 would wrap to a huge row.
    const auto last = [&](std::string_view header) {
        const auto node = FindNode(run.store, header);
        return std::string(run.store.Text(run.store.Child(node, run.store.ChildCount(node) - 1)));
    };
    EXPECT_EQ(last("# Animations: 101"), "Animation 00");
    EXPECT_EQ(last("# AnimCommands: 1001"), "AnimCommands 000: 0");
    EXPECT_EQ(last("# Mesh Pointers: 101"), "Mesh 00: 0");
    EXPECT_EQ(last("# State Changes: 101"), "StateChange 00");
    EXPECT_EQ(last("# AnimDispatch Changes: 101"), "AnimDispatch 00");
    // The header counts the words of frame data, here none, while the lines below it go by
    // animation, so there are still 101 of them.
    EXPECT_EQ(last("# Frames: 0"), "Animation 00:   1 Real frames");
    EXPECT_EQ(last("# Movables: 101"), "Movable 100");
    EXPECT_EQ(last("# StaticMesh: 101"), "StaticMesh 100");
    EXPECT_EQ(run.counters.FixCount, 101); // every end before its start
}

// The mismatch must be found before the first line is added, which is why the store still holds
// nothing after the throw.
TEST(OutlineBuilder, RefusesARecordWhoseCountsAndArraysAreOutOfStep) {
    TWad wad = WadFixture::SingleObject(2).Wad();
    wad.MeshWordCount = 0x40000001; // no loader lets this through
    OutlineRun run{std::move(wad)};
    EXPECT_THROW(run.Build(), std::logic_error);
    EXPECT_EQ(run.store.Count(), 0u);
}

// The counter is raised to 500 without running the loop; the call after that runs it and sets the
// counter back to 0, so the next run again takes 501 calls.
TEST(PumpMessages, RunsTheMessageLoopOnEvery501stCall) {
    OutlineCounters counters;
    RecordingPlatform platform;
    for (int i = 0; i < 500; ++i) PumpMessages(counters, platform);
    EXPECT_EQ(platform.messageRuns, 0);
    EXPECT_EQ(counters.PumpCounter, 500);
    PumpMessages(counters, platform);
    EXPECT_EQ(platform.messageRuns, 1);
    EXPECT_EQ(counters.PumpCounter, 0);
    for (int i = 0; i < 501; ++i) PumpMessages(counters, platform);
    EXPECT_EQ(platform.messageRuns, 2);
}

// One pump call after clearing, one per listed item, mesh-tree word,
// keyframe and rotation line: the counter runs on across builds.
TEST(PumpMessages, BuildCallsItOncePerListedItem) {
    WadFixture f = WadFixture::SingleObject(3); // 8 mesh-tree words, 1 keyframe with 3 rotations
    f.Commands = {3, 4};
    f.StateChanges = {StateChangeRec(1, 0, 0)};
    f.Dispatches = {TWadDispatch{}, TWadDispatch{}};
    // Adds up to 23. The 1 + 2 + 2 in the middle are the state change, the dispatches and the
    // commands; the 8 counts mesh-tree words, not the two meshes they form.
    const int perFullBuild = 1 + 3 /*pointers*/ + 1 /*animation*/ + 1 + 2 + 2 + 8 + 1 + 3 + 1 /*movable*/;
    OutlineRun run{f};
    run.Build();
    EXPECT_EQ(run.counters.PumpCounter, perFullBuild);
    run.Build(true);
    // A quick build adds 2: one call after clearing and one for the movable.
    EXPECT_EQ(run.counters.PumpCounter, perFullBuild + 2);

    // Starts at 477, so the full build ends on exactly 500 with no run. The first call of the
    // quick build is then the 501st and resets the counter, and its movable brings it to 1.
    run.counters.PumpCounter = 500 - perFullBuild;
    run.Build();
    EXPECT_EQ(run.platform.messageRuns, 0);
    run.Build(true);
    EXPECT_EQ(run.platform.messageRuns, 1);
    EXPECT_EQ(run.counters.PumpCounter, 1);
}

TEST(CountQuickFix, CountsShowsTheCountAndBeepsEachTime) {
    OutlineCounters counters;
    counters.FixCount = 2;
    RecordingPlatform platform;
    CountQuickFix(counters, platform);
    EXPECT_EQ(counters.FixCount, 3);
    EXPECT_EQ(platform.fixText, "  Quick Fix applied (3)");
    EXPECT_EQ(platform.beeps, 1);
    CountQuickFix(counters, platform);
    EXPECT_EQ(platform.fixText, "  Quick Fix applied (4)");
    EXPECT_EQ(platform.beeps, 2);
}

// The record and the store are new in each pass while the counters and the platform are shared, so
// the count belongs to the counters and runs on from one record to the next.
TEST(OutlineBuilder, TwoRecordsOneFaultEachCountOneThenTwo) {
    WadFixture f;
    f.Animations = {Anim().Frames(3, 1).Rate(1)};
    OutlineCounters counters;
    RecordingPlatform platform;
    for (int expected : {1, 2}) {
        TWad wad = f.Wad();
        OutlineStore store;
        BuildOutline(wad, false, store, counters, platform);
        EXPECT_EQ(counters.FixCount, expected);
        EXPECT_EQ(platform.fixText, "  Quick Fix applied (" + std::to_string(expected) + ")");
    }
}

TEST(OutlineBuilder, FocusIsMeshZeroWhenTheMeshTreeHasWordsElseTheRoot) {
    OutlineRun run{WadFixture::SingleObject(3)};
    run.Build();
    const auto meshZero = FindNode(run.store, "Mesh 00");
    ASSERT_NE(meshZero, OutlineStore::kNoNode);
    // "Mesh 00" of the mesh-pointer section comes first as "Mesh 00: 0"; the
    // focus is the mesh tree's own line.
    EXPECT_EQ(run.store.Text(run.store.Parent(meshZero)), "# Mesh Tree: 8");
    EXPECT_EQ(run.counters.FocusNodeIndex, static_cast<std::int32_t>(meshZero));
    EXPECT_EQ(run.store.NodeAt(run.counters.FocusNodeIndex), meshZero);

    // Count and array are changed together, because the builder refuses a record in which they
    // disagree.
    run.wad.MeshTreeCount = 0;
    run.wad.MeshTree.clear();
    run.Build();
    EXPECT_EQ(run.counters.FocusNodeIndex, 0);
}

// Shows how far a build gets before it stops. The animation section has finished, so the last
// animation's end is raised from 3 to 9 and counted. The frames section has handled animation 0
// and then set the missing end of animation 1 to 0 before its zero rate raises the error.
TEST(OutlineBuilder, ZeroFrameRateStopsTheBuildNamingTheAnimation) {
    WadFixture f = WadFixture::SingleObject(2);
    f.Animations.push_back(Anim().Frames(2, 65535).Rate(0).Size(10));
    f.Animations.push_back(Anim().Frames(9, 3).Rate(1)); // never reached by the keyframe section
    OutlineRun run{f};
    try {
        run.Build();
        FAIL() << "the build went through";
    } catch (const PellomarError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Animation 1"));
        EXPECT_THAT(e.what(), HasSubstr("FrameRate"));
    }
    // What was added and repaired so far stays; the store can be shown.
    EXPECT_TRUE(run.store.Sealed());
    // The last line is a rotation of animation 0's keyframe, so nothing was added for animation 1.
    EXPECT_EQ(run.store.Text(static_cast<OutlineStore::NodeIndex>(run.store.Count() - 1)).substr(0, 14), "Mesh 01: $4000");
    EXPECT_EQ(run.wad.Animations[1].FrameEnd, 0);
    EXPECT_EQ(run.wad.Animations[2].FrameEnd, 9);
    EXPECT_EQ(run.counters.FixCount, 1);
    // The mesh tree is listed before the frames, so the focus is already set when the error comes.
    EXPECT_EQ(run.store.Text(static_cast<OutlineStore::NodeIndex>(run.counters.FocusNodeIndex)), "Mesh 00");
}

// The extent the builder reports is what a walk over the finished lines finds,
// for flat sections, keyframes, deep mesh trees and a failed build.
TEST(OutlineBuilder, ExtentIsTheDeepestAndLongestLine) {
    // Measures the finished store independently of the builder, taking the depth from the parent
    // links and the length from the stored texts.
    const auto measured = [](const OutlineStore& store) {
        OutlineExtent e;
        const std::vector<int> depth = Depths(store);
        for (OutlineStore::NodeIndex i = 0; i < store.Count(); ++i) {
            e.Depth = std::max(e.Depth, static_cast<std::size_t>(depth[i]));
            e.TextLength = std::max(e.TextLength, store.Text(i).size());
        }
        return e;
    };
    WadFixture deep = WadFixture::SingleObject(3);
    // Flags 2 and 0 both hang a mesh below the one before it, so the forty groups add forty
    // levels. The number -100000 makes their lines longer than those of the plain fixture.
    for (int i = 0; i < 40; ++i) deep.MeshTree.insert(deep.MeshTree.end(), {i % 3 == 0 ? 2 : 0, i, -100000, 7});
    WadFixture failing = WadFixture::SingleObject(2);
    failing.Animations.push_back(Anim().Frames(2, 4).Rate(0).Size(10));
    for (const WadFixture& f : {WadFixture{}, WadFixture::SingleObject(3), deep, failing}) {
        OutlineRun run{f};
        // Starts from values that must be overwritten: none of these outlines is 99 levels deep,
        // so an extent merely raised to a new maximum would keep the 99 and fail.
        OutlineExtent extent{99, 99};
        try {
            // Called directly because OutlineRun::Build passes no extent. The error of the failing
            // record is swallowed, and the extent must then match the lines added up to that
            // point.
            BuildOutline(run.wad, false, run.store, run.counters, run.platform, &extent);
        } catch (const PellomarError&) {
        }
        const OutlineExtent expected = measured(run.store);
        EXPECT_EQ(extent.Depth, expected.Depth);
        EXPECT_EQ(extent.TextLength, expected.TextLength);
    }
    OutlineRun run{deep};
    OutlineExtent extent;
    BuildOutline(run.wad, false, run.store, run.counters, run.platform, &extent);
    EXPECT_GT(extent.Depth, 40u); // every flag-0 mesh hangs below the one before
}

} // namespace
