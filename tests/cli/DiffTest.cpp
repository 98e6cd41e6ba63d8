// pellomar-cli diff: the outlines of two WADs without the outline's repairs,
// compared line by line by their path in the tree.
#include "CliRun.h"
#include "FixtureFolderTest.h"

#include "cli/CliCommands.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ::testing::HasSubstr;

class Diff : public FixtureFolderTest {};

// Two animations whose keyframes lie in the opposite order of the animations:
// the rebuild moves them, and nothing else.
WadFixture TwoSwappedRuns() {
    WadFixture f = WadFixture::SingleObject(3);
    const std::vector<std::uint16_t> keyframe(f.Frames.begin(), f.Frames.end());
    f.Animations[0].FrameOffset = static_cast<std::int32_t>(2 * keyframe.size());
    TWadAnimation second = f.Animations[0];
    second.FrameOffset = 0;
    f.Animations.push_back(second);
    f.Frames.insert(f.Frames.end(), keyframe.begin(), keyframe.end());
    for (std::size_t i = 9; i < keyframe.size(); ++i) f.Frames[i] = static_cast<std::uint16_t>(f.Frames[i] + 64); // told apart
    return f;
}

TEST_F(Diff, AWadAgainstItselfIsEmptyWithExitZero) {
    for (const std::string& path : {DemoWadPath(), Tut1WadPath(), Write("swapped.wad", TwoSwappedRuns())}) {
        if (!std::filesystem::exists(path)) continue;
        for (const bool quick : {false, true}) {
            std::vector<std::string> args{"diff", path, path};
            if (quick) args.insert(args.begin() + 1, "--quick");
            const CliRun r = Cli(args);
            EXPECT_EQ(r.exit, kExitOk) << path << ": " << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "");
        }
    }
}

// The sample's two damaged values show as the files hold them; a repaired
// FrameEnd would read the same on both sides.
TEST_F(Diff, TheSampleAgainstItsFixedFormShowsTheTwoRepairedValuesOnly) {
    const std::string fixed = folder_ / "fixed.wad";
    ASSERT_EQ(Cli({"fix", DemoWadPath(), "-o", fixed}).exit, kExitOk);
    const CliRun r = Cli({"diff", DemoWadPath(), fixed});
    EXPECT_EQ(r.exit, 1);
    // FrameStart 76: FrameEnd 75 and 76 both give one keyframe, so nothing changes below it.
    EXPECT_EQ(r.out,
              "- WAD > # Animations > Animation 04 > FrameEnd: 75\n"
              "+ WAD > # Animations > Animation 04 > FrameEnd: 76\n"
              "- WAD > # Mesh Tree > Mesh 00 > Mesh 06 > Mesh 07: (7,0,0,-80)\n"
              "+ WAD > # Mesh Tree > Mesh 00 > Mesh 06 > Mesh 07: (0,0,0,-80)\n");
    EXPECT_EQ(Cli({"diff", "--quick", DemoWadPath(), fixed}).exit, kExitOk); // the quick outline lists neither
}

// A rebuild that only moved the keyframe runs shows the changed offsets, not the keyframes.
TEST_F(Diff, ARebuildThatMovedRunsShowsTheOffsetsOnly) {
    const WadFixture swapped = TwoSwappedRuns();
    const std::string original = Write("original.wad", swapped);
    const std::string run = std::to_string(swapped.Animations[0].FrameOffset); // one keyframe's bytes
    const std::string rebuilt = folder_ / "rebuilt.wad";
    ASSERT_EQ(Cli({"rebuild", original, "-o", rebuilt}).exit, kExitOk);
    const CliRun r = Cli({"diff", original, rebuilt});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out,
              "- WAD > # Animations > Animation 00 > FrameOffset: " + run + "\n"
              "+ WAD > # Animations > Animation 00 > FrameOffset: 0\n"
              "- WAD > # Animations > Animation 01 > FrameOffset: 0\n"
              "+ WAD > # Animations > Animation 01 > FrameOffset: " + run + "\n");
}

TEST_F(Diff, APartOnOneSideOnlyShowsOnceWithItsLineCount) {
    WadFixture two = WadFixture::SingleObject(3);
    two.Animations.push_back(two.Animations[0]);
    two.Animations[1].StateId = 9;
    WadFixture one = two;
    one.Animations.pop_back();
    const std::string a = Write("one.wad", one), b = Write("two.wad", two);
    const CliRun r = Cli({"diff", a, b});
    EXPECT_EQ(r.exit, 1);
    // 20 field lines under the animation's own, and a keyframe listing of its own.
    EXPECT_THAT(r.out, HasSubstr("- WAD > # Animations: 1\n+ WAD > # Animations: 2\n"));
    EXPECT_THAT(r.out, HasSubstr("+ WAD > # Animations > Animation 01 (21 lines)\n"));
    EXPECT_THAT(r.out, HasSubstr("+ WAD > # Frames > Animation 01:   1 Real frames ("));
    const CliRun back = Cli({"diff", b, a});
    EXPECT_THAT(back.out, HasSubstr("- WAD > # Animations > Animation 01 (21 lines)\n"));
}

TEST_F(Diff, TroubleExitsTwoAndNamesTheFile) {
    const std::string ok = Write("ok.wad", WadFixture::SingleObject(3));
    WadFixture zeroRate = WadFixture::SingleObject(3);
    zeroRate.Animations[0].FrameEnd = 4;
    zeroRate.Animations[0].FrameRate = 0;
    const std::string bad = Write("zero-rate.wad", zeroRate);
    const std::string missing = folder_ / "missing.wad";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"diff", ok, missing}, missing + ": cannot open: No such file or directory\n"},
        {{"diff", missing, ok}, missing + ": cannot open: No such file or directory\n"},
        {{"diff", ok, bad}, bad + ": cannot outline: "},
        {{"diff", ok}, "pellomar-cli: B is required\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exit, kExitUsage) << c.args.back();
        EXPECT_EQ(r.out, "");
        EXPECT_THAT(r.err, ::testing::StartsWith(c.err));
    }
}

// Mesh lines nested far deeper than any stack could recurse.
TEST_F(Diff, AMeshTreeNestedAHundredThousandDeepIsComparedWithoutRecursion) {
    constexpr int kMeshes = 100'000;
    WadFixture deep = WadFixture::SingleObject(3);
    deep.MeshTree.clear();
    for (int m = 1; m < kMeshes; ++m) deep.MeshTree.insert(deep.MeshTree.end(), {2, m, 0, 0});
    WadFixture changed = deep;
    changed.MeshTree[4 * (kMeshes - 2) + 1] = -5;
    const CliRun r = Cli({"diff", Write("deep.wad", deep), Write("changed.wad", changed)});
    EXPECT_EQ(r.exit, 1) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Mesh 99: (2," + std::to_string(kMeshes - 1) + ",0,0)\n+ "));
    EXPECT_THAT(r.out, HasSubstr(" > Mesh 99: (2,-5,0,0)\n"));
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);
}

} // namespace
