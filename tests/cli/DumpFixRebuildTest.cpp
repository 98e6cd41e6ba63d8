// pellomar-cli dump, fix and rebuild: the bytes they write, what they report,
// their refusals and errors, and that a failure leaves no output behind.
#include "CliRun.h"
#include "FixtureFolderTest.h"

#include "cli/CliCommands.h"
#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "outline/OutlineText.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"
#include "wad/ByteSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The dump the window would write for this record after one build.
std::string WindowDump(const WadFixture& f, bool quick) {
    // The outline's build repairs the record it is given, so it works on a local copy and the
    // fixture stays damaged.
    TWad wad = f.Wad();
    OutlineStore store;
    OutlineCounters counters;
    OutlinePlatform platform;
    BuildOutline(wad, quick, store, counters, platform);
    MemorySink sink;
    SaveOutlineText(store, sink);
    return {sink.Bytes().begin(), sink.Bytes().end()};
}

// A single-object WAD with one end before its start and one bad mesh-tree flag.
WadFixture Damaged() {
    WadFixture f = WadFixture::SingleObject(3);
    // FrameEnd 2 lies before FrameStart 6; the repair raises it to 6.
    f.Animations[0].FrameStart = 6;
    f.Animations[0].FrameEnd = 2;
    // Mesh-tree entries take four words, the flag first, so index 4 is the second entry's flag.
    // The repair turns 9 into 0.
    f.MeshTree[4] = 9;
    return f;
}

// Each test writes its inputs into a folder of its own; a test sees in its
// entries that a failure left nothing behind.
class DumpFixRebuild : public FixtureFolderTest {};

TEST_F(DumpFixRebuild, DumpWritesTheWindowsBytesToStdoutOrAFile) {
    const WadFixture f = Damaged();
    const std::string in = Write("in.wad", f);
    for (bool quick : {false, true}) {
        std::vector<std::string> args{"dump"};
        if (quick) args.push_back("--quick");
        args.push_back(in);
        const CliRun toStdout = Cli(args);
        EXPECT_EQ(toStdout.exit, kExitOk) << toStdout.err;
        EXPECT_EQ(toStdout.out, WindowDump(f, quick));
        // The full outline meets both damaged values and counts 2; the quick one reaches neither,
        // so the same file counts 0.
        EXPECT_EQ(toStdout.err, quick ? "Counted repairs: 0\n" : "Counted repairs: 2\n");

        // The same arguments with an output path added: the text must move to the file unchanged
        // and leave standard output empty.
        args.insert(args.end(), {"-o", folder_ / "out.txt"});
        const CliRun toFile = Cli(args);
        EXPECT_EQ(toFile.exit, kExitOk) << toFile.err;
        EXPECT_EQ(toFile.out, "");
        EXPECT_EQ(ReadFileText(folder_ / "out.txt"), toStdout.out);
    }
    // Spells out the line ends and the tab, because the comparisons above would still hold if the
    // command and WindowDump changed together.
    EXPECT_THAT(WindowDump(f, false), HasSubstr("WAD\r\n\tVersion: 129\r\n"));
}

TEST_F(DumpFixRebuild, FixSavesTheRepairedRecord) {
    const std::string in = Write("in.wad", Damaged());
    const CliRun r = Cli({"fix", in, "-o", folder_ / "fixed.wad"});
    ASSERT_EQ(r.exit, kExitOk) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Counted repairs: 2\n");

    // The expected file is the damaged fixture with just the two values mended by hand. Comparing
    // whole files also shows that fix alters no other byte.
    WadFixture repaired = Damaged();
    repaired.Animations[0].FrameEnd = 6;
    repaired.MeshTree[4] = 0;
    const std::vector<std::uint8_t> expected = repaired.Bytes();
    EXPECT_EQ(ReadFileText(folder_ / "fixed.wad"), std::string(expected.begin(), expected.end()));
    // A repaired WAD has nothing left to count.
    EXPECT_EQ(Cli({"fix", folder_ / "fixed.wad", "-o", folder_ / "again.wad"}).err, "Counted repairs: 0\n");
}

TEST_F(DumpFixRebuild, RebuildRepacksAndReportsFilledWords) {
    WadFixture f = Damaged();
    // Keyframes 6..6 at rate 1 after the repair: one keyframe, stored; plus
    // an animation whose second keyframe runs past the end of Frames.
    f.Animations.push_back(Anim().Size(12).Frames(0, 0).Rate(1));
    // Its second keyframe has no words in Frames, so the rebuild has to fill 12 of them.
    f.Animations.push_back(Anim().Size(12).Frames(0, 1).Rate(2)); // two keyframes, one stored
    const std::string in = Write("in.wad", f);
    const CliRun r = Cli({"rebuild", in, "-o", folder_ / "rebuilt.wad"});
    ASSERT_EQ(r.exit, kExitOk) << r.err;
    EXPECT_EQ(r.out, "");
    // Both reports go to standard error in this order. The 12 filled words are one whole keyframe
    // of the last animation.
    EXPECT_EQ(r.err, "Counted repairs: 2\nFilled keyframe words: 12\n");
    const CliRun dump = Cli({"dump", folder_ / "rebuilt.wad"});
    // Four keyframes of 12 words make 48: one for the repaired first animation, one for the second
    // and two for the third, the filled one included. The runs are stored separately, though they
    // may start from the same words.
    EXPECT_THAT(dump.out, HasSubstr("\t# Frames: 48\r\n"));
    // The rebuilt file carries the repaired values, so outlining it again finds nothing to count.
    EXPECT_EQ(dump.err, "Counted repairs: 0\n");
}

TEST_F(DumpFixRebuild, RebuildRefusesASeveralObjectWadUnlessForced) {
    WadFixture f = WadFixture::SingleObject(3);
    // A second movable is enough to make this a WAD of several objects.
    f.Movables.push_back(MovableRec(9));
    const std::string in = Write("in.wad", f);
    // Three known bytes stand at the output path beforehand, so that a refusal that truncated or
    // replaced the file would show.
    WriteFileBytes(folder_ / "out.wad", {1, 2, 3});

    const CliRun refused = Cli({"rebuild", in, "-o", folder_ / "out.wad"});
    EXPECT_EQ(refused.exit, kExitError);
    EXPECT_EQ(refused.out, "");
    EXPECT_THAT(refused.err, ::testing::StartsWith(in + ": not rebuilt: it holds 2 movables and 0 static meshes; "));
    EXPECT_THAT(refused.err, HasSubstr("--force"));
    EXPECT_EQ(ReadFileText(folder_ / "out.wad"), std::string("\x01\x02\x03", 3));

    // The same output path again: with --force the rebuild replaces the three bytes that the
    // refusal left alone.
    const CliRun forced = Cli({"rebuild", "--force", in, "-o", folder_ / "out.wad"});
    EXPECT_EQ(forced.exit, kExitOk) << forced.err;
    EXPECT_EQ(ReadFileText(folder_ / "out.wad").size(), f.Bytes().size()); // already packed: same layout
}

TEST_F(DumpFixRebuild, FailuresWriteNothingAndLeaveAnExistingOutputAlone) {
    WadFixture zeroRate = WadFixture::SingleObject(3);
    // Added after the fixture's own animation, so it has index 1, the number the expected message
    // names.
    zeroRate.Animations.push_back(Anim().Frames(1, 5).Rate(0));
    const std::string bad = Write("zero-rate.wad", zeroRate);
    WadFixture noMeshes = WadFixture::SingleObject(1);
    noMeshes.MeshPointers.clear(); // the rebuild cannot size a mesh tree for no meshes
    const std::string noPointers = Write("no-pointers.wad", noMeshes);
    const std::string missing = folder_ / "missing.wad";
    // Several cases below aim at this one file; its two bytes are compared once, after all of them
    // have run.
    WriteFileBytes(folder_ / "keep.out", {7, 7});

    // The outline's keyframe section names the animation; the rebuild
    // outlines first, so a WAD the outline stops at is never rebuilt.
    const std::string zeroRateStops = bad + ": cannot outline: Animation 1: FrameRate is 0";
    // An expected start that ends in a line end fixes the whole message, since the loop also
    // requires exactly one line end in standard error.
    struct Case {
        std::vector<std::string> args;
        std::string start; // how the one line starts
    };
    // The cases fail at different stages: opening the input, outlining it, rebuilding it and
    // creating the output. The WAD without mesh pointers passes the outline and stops in the
    // rebuild, hence "not rebuilt" instead of "cannot outline".
    const Case cases[] = {
        {{"dump", missing}, missing + ": cannot open: No such file or directory\n"},
        {{"dump", bad}, zeroRateStops},
        {{"dump", bad, "-o", folder_ / "new.txt"}, zeroRateStops},
        {{"dump", bad, "-o", folder_ / "keep.out"}, zeroRateStops},
        {{"fix", missing, "-o", folder_ / "keep.out"}, missing + ": cannot open: No such file or directory\n"},
        {{"fix", bad, "-o", folder_ / "keep.out"}, zeroRateStops},
        {{"rebuild", bad, "-o", folder_ / "keep.out"}, zeroRateStops},
        {{"rebuild", noPointers, "-o", folder_ / "keep.out"}, noPointers + ": not rebuilt: "},
        {{"dump", Write("ok.wad", WadFixture{}), "-o", folder_ / "no-such-folder/out.txt"},
         folder_ / "no-such-folder/out.txt" + ": cannot dump: cannot create the file: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exit, kExitError) << c.args[0] << " " << c.args[1];
        // Holds for a dump to standard output too: when the outline fails, no partial text may
        // have been written.
        EXPECT_EQ(r.out, "") << c.args[1];
        EXPECT_THAT(r.err, ::testing::StartsWith(c.start));
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(ReadFileText(folder_ / "keep.out"), std::string("\x07\x07", 2));
    // The exact listing shows that neither new.txt, the missing folder nor a leftover temporary
    // file was created. A case that writes another input must add its name here.
    EXPECT_THAT(folder_.Entries(), ::testing::ElementsAre("keep.out", "no-pointers.wad", "ok.wad", "zero-rate.wad"));
}

TEST_F(DumpFixRebuild, BadUsageExitsWithTwo) {
    // The input is a real file, so where a case names it, the exit code comes from the arguments
    // and not from a failed open.
    const std::string in = Write("in.wad", WadFixture{});
    // In turn: no input, no output for fix and for rebuild, an option that belongs to another
    // command (--force with dump, --quick with fix), and an empty output path.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"dump"}, {"fix", in}, {"rebuild", in}, {"dump", "--force", in}, {"fix", "--quick", in, "-o", folder_ / "x"},
             {"fix", in, "-o", ""}, {"dump", in, "-o", ""}}) {
        EXPECT_EQ(Cli(args).exit, kExitUsage) << args[0];
    }
    // Bad usage must be caught before any file is touched: the input is still there and the output
    // named in the --quick case was never created.
    EXPECT_TRUE(fs::exists(folder_ / "in.wad"));
    EXPECT_FALSE(fs::exists(folder_ / "x"));
}

TEST_F(DumpFixRebuild, Tut1DumpsInFullAndQuickMode) {
    SKIP_WITHOUT_TUT1();
    const CliRun quick = Cli({"dump", "--quick", Tut1WadPath()});
    EXPECT_EQ(quick.exit, kExitOk) << quick.err;
    // Each outline line ends in one line feed, so this counts lines: 17 + 763 + 176 = 956.
    EXPECT_EQ(std::count(quick.out.begin(), quick.out.end(), '\n'), 17 + 109 * 7 + 11 * 16);
    const CliRun full = Cli({"dump", Tut1WadPath(), "-o", folder_ / "tut1.txt"});
    EXPECT_EQ(full.exit, kExitOk) << full.err;
    // The full dump goes to a file and is compared by size alone; it must exceed the quick text of
    // the same WAD.
    EXPECT_GT(fs::file_size(folder_ / "tut1.txt"), quick.out.size());
    // Run without --force, the rebuild has to be refused before its output file appears.
    const CliRun refused = Cli({"rebuild", Tut1WadPath(), "-o", folder_ / "tut1.wad"});
    EXPECT_EQ(refused.exit, kExitError);
    EXPECT_FALSE(fs::exists(folder_ / "tut1.wad"));
}

} // namespace
