// The work budget: hostile files that ask for far more than their size are
// refused at once, in one line that names the file, the need and the way
// on; check reports the same as errors that block what they stop; honest
// files are never refused.
#include "CliRun.h"
#include "FixtureFolderTest.h"

#include "cli/CliCommands.h"
#include "support/FileBytes.h"
#include "support/OperationFixtures.h"
#include "support/ScratchFolder.h"
#include "support/SeedWads.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ::testing::HasSubstr;

// 100 animations listing the same few words 65536 times each: 92 million lines from 4 KB.
WadFixture KeyframesListedOverAndOver() {
    WadFixture f = WadFixture::SingleObject(3);
    f.Animations.assign(100, Anim().Frames(0, 65535 - 1).Rate(1).Size(0));
    f.Frames.assign(12, 0x4000);
    return f;
}

// Four animations of 65536 keyframes of 10 words past the end of Frames: a
// rebuild writes 5.2 MB, whose outline of 3.7 million lines would not fit.
WadFixture KeyframesPastTheDataWithALongOutline() {
    WadFixture f = WadFixture::SingleObject(3);
    f.Animations.assign(4, Anim().Frames(0, 65535 - 1).Rate(1).Size(10).Offset(1 << 20));
    return f;
}

// A mesh tree nested `depth` deep: the dump's tabs grow with the square of it.
WadFixture DeepMeshTree(int depth) {
    WadFixture f = WadFixture::SingleObject(3);
    f.MeshTree.clear();
    for (int m = 1; m < depth; ++m) f.MeshTree.insert(f.MeshTree.end(), {2, 0, 0, 0});
    return f;
}

// A chain of flag-0 groups: each mesh hangs below the previous one, so the
// chain nests one level per group as deep as pushes would.
WadFixture FlagZeroChain(int groups) {
    WadFixture f = WadFixture::SingleObject(3);
    f.MeshTree.clear();
    for (int g = 0; g < groups; ++g) f.MeshTree.insert(f.MeshTree.end(), {0, g, 0, 0});
    return f;
}

class Budget : public FixtureFolderTest {};

TEST_F(Budget, HostileFilesAreRefusedAtOnceInOneLine) {
    const std::string listed = Write("listed.wad", KeyframesListedOverAndOver());
    const std::string past = Write("past.wad", KeyframesFarPastTheData());
    const std::string deep = Write("deep.wad", DeepMeshTree(100'000));
    const std::string pastButSmall = Write("past-small.wad", KeyframesPastTheDataWithALongOutline());
    const std::string chain = Write("chain.wad", FlagZeroChain(100'000));
    // 100 x 65536 keyframes of 14 lines: 91,750,400 lines and a few more.
    // 11 x 65536 x 255 words: 367,656,960 bytes, 351 MiB. 100,000 mesh lines
    // at depths growing by one: 5 x 10^9 tabs, 4.7 GiB; as many for the chain
    // of 100,000 flag-0 groups, one line more (no group is the first mesh).
    // The refusal is named by the input and the step it stops: the dump's
    // text is measured before the outline is built, the rebuilt WAD after.
    struct Case {
        std::vector<std::string> args;
        std::string what;   // the step and the work named in the message
        std::string budget; // B for the file's size
    } cases[] = {
        {{"dump", listed}, "cannot dump: the dump of 91752", "64 MiB for a file of 4.2 KiB"},
        {{"dump", listed, "-o", folder_ / "out.txt"}, "cannot dump: the dump of 91752", "64 MiB"},
        {{"fix", listed, "-o", folder_ / "out.wad"}, "cannot outline: the outline of 91752", "64 MiB"},
        {{"rebuild", listed, "-o", folder_ / "out.wad"}, "cannot outline: the outline of 91752", "64 MiB"},
        // diff measures its whole work, one outline here (the same WAD twice), against both inputs' sizes.
        {{"diff", listed, listed}, "cannot diff: comparing outlines of 91752", "64 MiB for a file of 8.5 KiB"},
        {{"rebuild", past, "-o", folder_ / "out.wad"}, "not rebuilt: the rebuilt WAD would need 351 MiB", "64 MiB"},
        // Refused before the rebuild, not by the outline after it.
        {{"rebuild", pastButSmall, "-o", folder_ / "out.wad"}, "not rebuilt: the outline of the rebuilt WAD, ", "64 MiB"},
        {{"dump", deep}, "cannot dump: the dump of 100065 lines would need 4.7 GiB", "391 MiB for a file of 1.5 MiB"},
        {{"dump", chain}, "cannot dump: the dump of 100066 lines would need 4.7 GiB", "391 MiB for a file of 1.5 MiB"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exit, c.args[0] == "diff" ? kExitUsage : kExitError) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.out, "");
        EXPECT_THAT(r.err, ::testing::StartsWith(c.args[1] + ": " + c.what));
        EXPECT_THAT(r.err, HasSubstr(", more than the budget of " + c.budget));
        EXPECT_TRUE(r.err.ends_with("; --no-limits lifts it\n")) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    }
    EXPECT_THAT(folder_.Entries(), ::testing::ElementsAre("chain.wad", "deep.wad", "listed.wad", "past-small.wad", "past.wad"));
    // Work that stays small goes on: a fix of the deep tree keeps no text.
    EXPECT_EQ(Cli({"fix", deep, "-o", folder_ / "deep-fixed.wad"}).exit, kExitOk);
}

TEST_F(Budget, NoLimitsLiftsTheBudgetForTheRun) {
    const std::string deep = Write("deep.wad", DeepMeshTree(12'000)); // 72 MB of tabs
    EXPECT_EQ(Cli({"dump", deep, "-o", folder_ / "deep.txt"}).exit, kExitError);
    for (const auto& args : {std::vector<std::string>{"--no-limits", "dump", deep, "-o", folder_ / "deep.txt"},
                             std::vector<std::string>{"dump", "--no-limits", deep, "-o", folder_ / "deep.txt"}}) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.exit, kExitOk) << r.err;
        EXPECT_GT(std::filesystem::file_size(folder_ / "deep.txt"), 64u << 20);
    }
    EXPECT_EQ(Cli({"dump", deep, "-o", folder_ / "again.txt"}).exit, kExitError); // for that run only
}

// check names what the budget stops, so that "outline fails exactly when a
// finding blocks it" holds for the budget as for the rulebook.
TEST_F(Budget, CheckReportsTheExcessAsAnErrorBlockingWhatItStops) {
    struct Case {
        std::string file;
        const char* field;
        const char* blocks;
    } cases[] = {
        {Write("listed.wad", KeyframesListedOverAndOver()), "OutlineMemory", "[\"outline\",\"rebuild\"]"},
        {Write("past.wad", KeyframesFarPastTheData()), "RebuiltBytes", "[\"rebuild\"]"},
        {Write("past-small.wad", KeyframesPastTheDataWithALongOutline()), "OutlineMemory", "[\"rebuild\"]"},
        {Write("deep.wad", DeepMeshTree(100'000)), "DumpBytes", "[]"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli({"check", "--json", c.file});
        EXPECT_EQ(r.exit, kExitFindings) << c.file;
        EXPECT_THAT(r.out, HasSubstr("\"severity\":\"error\",\"record\":\"WAD\",\"index\":null,\"field\":\"" +
                                     std::string(c.field) + "\""));
        EXPECT_THAT(r.out, HasSubstr("--no-limits lifts it\",\"blocks\":" + std::string(c.blocks) + "}"));
        const bool outlineBlocked = std::string(c.blocks).find("outline") != std::string::npos;
        const bool rebuildBlocked = std::string(c.blocks).find("rebuild") != std::string::npos;
        EXPECT_EQ(Cli({"fix", c.file, "-o", folder_ / "x.wad"}).exit == kExitError, outlineBlocked) << c.file;
        EXPECT_EQ(Cli({"rebuild", c.file, "-o", folder_ / "x.wad"}).exit == kExitError, rebuildBlocked) << c.file;
        EXPECT_THAT(Cli({"--no-limits", "check", "--json", c.file}).out, ::testing::Not(HasSubstr(c.field)));
    }
}

// FrameEnd 65535 means "no end" and the outline sets it to 0 before the
// rebuild sees it: measured unrepaired, these eleven animations would ask for
// 65536 keyframes of 255 words each, 367 MB; repaired, for one keyframe each.
TEST_F(Budget, CheckMeasuresTheRebuildOfTheRepairedRecord) {
    WadFixture f = WadFixture::SingleObject(3);
    f.Animations.assign(11, Anim().Frames(0, 65535).Rate(1).Size(255).Offset(1 << 20));
    const std::string file = Write("open-ended.wad", f);
    const CliRun check = Cli({"check", "--json", file});
    EXPECT_THAT(check.out, ::testing::Not(HasSubstr("RebuiltBytes")));
    EXPECT_THAT(check.out, ::testing::Not(HasSubstr("\"rebuild\"")));
    const CliRun rebuild = Cli({"rebuild", file, "-o", folder_ / "rebuilt.wad"});
    EXPECT_EQ(rebuild.exit, kExitOk) << rebuild.err;
}

// Honest files, however damaged, are far inside the budget.
TEST_F(Budget, NoSeedNorARealWadIsRefused) {
    std::vector<std::string> files;
    for (const SeedWad& seed : SeedWads()) files.push_back(Write(seed.Name, seed.Wad));
    for (const std::string& path : RealWadPaths()) files.push_back(path);
    for (const std::string& file : files) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"dump", file, "-o", folder_ / "out.txt"},
              std::vector<std::string>{"rebuild", "--force", file, "-o", folder_ / "out.wad"},
              std::vector<std::string>{"check", file}}) {
            // "the budget", not "budget": a file's path may hold that word.
            const CliRun r = Cli(args);
            EXPECT_THAT(r.err, ::testing::Not(HasSubstr("the budget"))) << args[0] << " " << file;
            EXPECT_THAT(r.out, ::testing::Not(HasSubstr("the budget"))) << args[0] << " " << file;
        }
    }
}

} // namespace
