// One failing step, one line on standard error: "<file>: <what failed>:
// <reason>", the file being the one the step was about (the input for
// opening, outlining, a refusal; the output for a save or a dump), named
// once. The reasons are the core's own texts, read from the code that
// throws them.
#include "CliRun.h"
#include "FixtureFolderTest.h"

#include "cli/CliCommands.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every "<what failed>" the command line may put after a file name.
constexpr const char* kSteps[] = {"cannot open",  "not rebuilt",   "cannot outline", "cannot check",
                                  "cannot save",  "cannot dump",   "cannot pose",    "cannot write",
                                  "cannot extract", "cannot merge", "cannot export"};

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class ErrorLine : public FixtureFolderTest {};

TEST_F(ErrorLine, EveryFailingStepNamesItsFileAndStepOnce) {
    const std::string ok = Write("ok.wad", WadFixture::SingleObject(3));
    WriteFileBytes(folder_ / "cut.wad", {1, 0, 0});
    const std::string cut = folder_ / "cut.wad";
    WadFixture zeroRate = WadFixture::SingleObject(3);
    zeroRate.Animations.push_back(Anim().Frames(1, 5).Rate(0));
    const std::string stops = Write("zero-rate.wad", zeroRate);
    WadFixture two = WadFixture::SingleObject(3);
    two.Movables.push_back(two.Movables.front());
    const std::string several = Write("two.wad", two);
    // 100 animations listing the same twelve words 65536 times each.
    WadFixture listed = WadFixture::SingleObject(3);
    listed.Animations.assign(100, Anim().Frames(0, 65535 - 1).Rate(1).Size(0));
    listed.Frames.assign(12, 0x4000);
    const std::string huge = Write("listed.wad", listed);
    const std::string missing = folder_ / "missing.wad";
    const std::string noFolder = folder_ / "no-such-folder";
    std::filesystem::create_directory(folder_ / "a-folder.wad");
    const std::string aFolder = folder_ / "a-folder.wad";

    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string file;   // the file the step was about
        std::string step;   // what failed
        std::string reason; // the whole reason, or how it starts when `whole` is false
        bool whole = true;
    };
    const Case cases[] = {
        {"missing input", {"info", missing}, missing, "cannot open", "No such file or directory"},
        {"missing input of a dump", {"dump", missing, "-o", folder_ / "out.txt"}, missing, "cannot open",
         "No such file or directory"},
        {"input that is a folder", {"check", aFolder}, aFolder, "cannot open", "Is a directory"},
        // The version's four bytes, of which the file holds three.
        {"damaged input", {"info", cut}, cut, "cannot open", "file ends inside Version: needs 4 bytes at offset 0, 3 remain"},
        // The keyframe section names the animation; RealFrameCount says why.
        {"outline stop", {"dump", stops}, stops, "cannot outline",
         "Animation 1: FrameRate is 0 while FrameStart 1 differs from FrameEnd 5: the keyframe count is undefined"},
        {"outline stop before a save", {"fix", stops, "-o", folder_ / "fixed.wad"}, stops, "cannot outline",
         "Animation 1: ", false},
        {"rebuild refusal", {"rebuild", several, "-o", folder_ / "rebuilt.wad"}, several, "not rebuilt",
         "it holds 2 movables and 0 static meshes; the rebuild moves keyframes but leaves every movable's "
         "FrameOffset and MeshTree as they are, so it is safe only for exactly one movable and no static mesh. "
         "Use --force to rebuild anyway."},
        {"save to a missing folder", {"fix", ok, "-o", noFolder + "/fixed.wad"}, noFolder + "/fixed.wad", "cannot save",
         "No such file or directory"},
        {"save over a folder", {"fix", ok, "-o", aFolder}, aFolder, "cannot save", "Is a directory"},
        // The rebuild went through; only its save failed, so only the output is named.
        {"rebuild whose save fails", {"rebuild", ok, "-o", noFolder + "/rebuilt.wad"}, noFolder + "/rebuilt.wad",
         "cannot save", "No such file or directory"},
        {"dump to a missing folder", {"dump", ok, "-o", noFolder + "/out.txt"}, noFolder + "/out.txt", "cannot dump",
         "cannot create the file: No such file or directory"},
        {"dump over its input", {"dump", ok, "-o", ok}, ok, "cannot dump",
         "it is the input file; writing the dump there would destroy the WAD"},
        // The dump's text is measured before the outline is built; the outline before a fix.
        {"budget excess of a dump", {"dump", huge}, huge, "cannot dump", "the dump of 91752", false},
        {"budget excess of an outline", {"fix", huge, "-o", folder_ / "fixed.wad"}, huge, "cannot outline",
         "the outline of 91752", false},
        {"pose of a movable that is not there", {"pose", ok, "--movable", "5", "--animation", "0", "--frame", "0"}, ok,
         "cannot pose", "movable 5 does not exist: the WAD has 1 movables"},
        {"extract of a static mesh that is not there", {"extract", ok, "--static", "0", "-o", folder_ / "x.wad"}, ok,
         "cannot extract", "static mesh 0 does not exist: the WAD has 0 static meshes"},
        // The source is named: it brought the object that clashes.
        {"merge of an object the target holds", {"merge", "--into", ok, ok, "-o", folder_ / "x.wad"}, ok,
         "cannot merge",
         "movable 0 (ObjectId 0, LARA): the target already holds a movable with ObjectId 0 (movable 0); --replace replaces it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exit, kExitError);
        EXPECT_EQ(r.out, "");
        ASSERT_TRUE(r.err.ends_with('\n')) << r.err;
        const std::string line = r.err.substr(0, r.err.size() - 1);
        EXPECT_EQ(Occurrences(r.err, "\n"), 1u) << r.err;
        const std::string prefix = c.file + ": " + c.step + ": ";
        ASSERT_THAT(line, ::testing::StartsWith(prefix));
        const std::string reason = line.substr(prefix.size());
        if (c.whole)
            EXPECT_EQ(reason, c.reason);
        else
            EXPECT_THAT(reason, ::testing::StartsWith(c.reason));
        EXPECT_EQ(Occurrences(line, c.file), 1u) << line;
        for (const char* step : kSteps) EXPECT_EQ(Occurrences(reason, std::string(step) + ": "), 0u) << line;
    }
    // The budget's refusals keep their way on.
    const CliRun refused = Cli({"dump", huge});
    EXPECT_TRUE(refused.err.ends_with(", more than the budget of 64 MiB for a file of 4.2 KiB; --no-limits lifts it\n"))
        << refused.err;
    EXPECT_THAT(std::vector<std::string>({"a-folder.wad", "cut.wad", "listed.wad", "ok.wad", "two.wad", "zero-rate.wad"}),
                ::testing::ContainerEq(folder_.Entries()));
}

} // namespace
