// What the one writer and the operations' budgets refuse, one row each: an
// output that is the input under any name, an --all run over the budget as
// a whole, outputs that are streams; and what each leaves behind (nothing
// changed) with its message and exit status.
#include "CliRun.h"
#include "FixtureFolderTest.h"

#include "support/FileBytes.h"
#include "support/ObjectWads.h"
#include "support/OperationFixtures.h"

#include "objects/ObjectFileNames.h"
#include "wad/Wad.h"
#include "wad/WorkBudget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

class OutputReproductions : public FixtureFolderTest {};

// Each row runs one command over a copy of the objects fixture, "in.wad",
// after `prepare` laid out the folder; the input keeps its bytes, the exit
// status is 1 and the message is the one given.
TEST_F(OutputReproductions, AnOutputThatIsTheInputIsRefusedAndTheInputKeepsItsBytes) {
    struct Row {
        const char* Name;
        std::vector<std::string> Args; // "IN" and "DIR" stand for the input and the folder
        std::function<void(const std::filesystem::path& dir)> Prepare;
        std::string Refused; // the output named in the message, relative to the folder
        const char* Writing; // "the extract", "the export"
        const char* Step;    // "cannot save", "cannot export"
    };
    const auto link = [](const char* name) {
        return [name](const std::filesystem::path& dir) { std::filesystem::create_symlink(dir / "in.wad", dir / name); };
    };
    const auto hardLink = [](const char* name) {
        return [name](const std::filesystem::path& dir) { std::filesystem::create_hard_link(dir / "in.wad", dir / name); };
    };
    // The files of --all are named as the objects are filed.
    TWad objects = ObjectsFixture().Wad();
    const std::string movableFile = "all/" + ObjectFileName(objects, {ObjectKind::Movable, 0}, ".wad");
    const std::string staticFile = "all/" + ObjectFileName(objects, {ObjectKind::Static, 0}, ".glb");
    FreeWad(objects);
    const auto allLink = [&movableFile](const std::filesystem::path& dir) {
        std::filesystem::create_directory(dir / "all");
        std::filesystem::create_symlink(dir / "in.wad", dir / movableFile);
    };
    const auto allGlbLink = [&staticFile](const std::filesystem::path& dir) {
        std::filesystem::create_directory(dir / "all");
        std::filesystem::create_symlink(dir / "in.wad", dir / staticFile);
    };
    const auto none = [](const std::filesystem::path&) {};
    const std::vector<Row> rows = {
        {"extract over its input", {"extract", "IN", "--movable", "0", "-o", "IN"}, none, "in.wad", "the extract", "cannot save"},
        {"extract over a link", {"extract", "IN", "--movable", "0", "-o", "DIR/link.wad"}, link("link.wad"), "link.wad", "the extract", "cannot save"},
        {"extract over a hard link", {"extract", "IN", "--static", "0", "-o", "DIR/hard.wad"}, hardLink("hard.wad"), "hard.wad", "the extract", "cannot save"},
        {"extract --all over a link in the folder", {"extract", "IN", "--all", "-o", "DIR/all"}, allLink, movableFile, "the extract", "cannot save"},
        {"export over a link", {"export", "IN", "--static", "0", "-o", "DIR/link.glb"}, link("link.glb"), "link.glb", "the export", "cannot export"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const ScratchFolder scratch;
        const std::filesystem::path dir = scratch / "";
        const std::vector<std::uint8_t> bytes = ObjectsFixture().Bytes();
        WriteFileBytes(dir / "in.wad", bytes);
        row.Prepare(dir);
        std::vector<std::string> args;
        for (const std::string& a : row.Args) {
            if (a == "IN") args.push_back(dir / "in.wad");
            else if (a.starts_with("DIR/")) args.push_back(dir / a.substr(4));
            else args.push_back(a);
        }
        const CliRun r = Cli(args);
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.err, (dir / row.Refused).string() + ": " + row.Step + ": it is the input file; writing " +
                             row.Writing + " there would destroy the WAD\n");
        EXPECT_EQ(ReadFileBytes(dir / "in.wad"), bytes);
    }
    // A folder whose file of an object is a link to the input: the export of
    // that object is refused, the others are written.
    const ScratchFolder scratch;
    const std::filesystem::path dir = scratch / "";
    const std::vector<std::uint8_t> bytes = ObjectsFixture().Bytes();
    WriteFileBytes(dir / "in.wad", bytes);
    allGlbLink(dir);
    const CliRun r = Cli({"export", dir / "in.wad", "--all", "-o", dir / "all"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_THAT(r.err, HasSubstr((dir / staticFile).string() +
                                 ": cannot export: it is the input file; writing the export there would destroy the WAD\n"));
    EXPECT_EQ(ReadFileBytes(dir / "in.wad"), bytes);
}

// An --all run is one piece of work with one budget: what all its files
// write together is refused before the first is written, with what they
// would need.
TEST_F(OutputReproductions, AnAllRunOverTheBudgetWritesNothingAndSaysWhatItWouldNeed) {
    const std::string in = Write("statics.wad", ManyStaticsFixture());
    ASSERT_LT(std::filesystem::file_size(in), 240'000u);
    const CliRun exported = Cli({"export", in, "--all", "-o", folder_ / "gltf"});
    EXPECT_EQ(exported.exit, 1);
    EXPECT_THAT(exported.err, ::testing::MatchesRegex(in + ": cannot export: the exports of 1001 objects would need "
                                                           "[0-9.]+ MiB, more than the budget of 64 MiB for a file of "
                                                           "[0-9.]+ KiB; --no-limits lifts it\n"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "gltf"));

    // The extracts' total: every static of one mesh has an extract of the
    // same size, the one written by a single extract.
    ASSERT_EQ(Cli({"extract", in, "--static", "0", "-o", folder_ / "one.wad"}).exit, 0);
    const std::uint64_t total = std::filesystem::file_size(in) + 1001 * std::filesystem::file_size(folder_ / "one.wad");
    ASSERT_GT(total, std::uint64_t{1001} * 196'608); // each holds the page
    const CliRun extracted = Cli({"extract", in, "--all", "-o", folder_ / "wads"});
    EXPECT_EQ(extracted.exit, 1);
    EXPECT_EQ(extracted.err, in + ": cannot extract: the extracts of 1001 objects would need " + ReadableBytes(total) +
                                 ", more than the budget of 64 MiB for a file of " +
                                 ReadableBytes(std::filesystem::file_size(in)) + "; --no-limits lifts it\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "wads"));

    // Lifted, both run.
    const CliRun lifted = Cli({"--no-limits", "export", Write("few.wad", ManyStaticsFixture(3)), "--all", "-o", folder_ / "few"});
    EXPECT_EQ(lifted.exit, 0) << lifted.err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "few"), {}), 3);
}

// Movables are not alike as statics of one mesh are: their extracts are
// made only while the budget holds, and the refusal names a floor of the
// total that is true: each movable not made counts the meshes' part of one
// made with the same meshes. Here each is one mesh on the page and no
// animation, so the floor is the whole.
TEST_F(OutputReproductions, AnExtractAllPastTheBudgetNamesAFloorOfItsTotal) {
    WadFixture f = ManyStaticsFixture(0);
    for (std::uint32_t m = 0; m < 1001; ++m) {
        TWadMovable movable = MovableRec(m);
        movable.Animation = -1;
        f.Movables.push_back(movable);
    }
    const std::string in = Write("movables.wad", f);
    ASSERT_EQ(Cli({"extract", in, "--movable", "0", "-o", folder_ / "one.wad"}).exit, 0);
    const std::uint64_t total = std::filesystem::file_size(in) + 1001 * std::filesystem::file_size(folder_ / "one.wad");
    const CliRun r = Cli({"extract", in, "--all", "-o", folder_ / "wads"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err, in + ": cannot extract: the extracts of 1001 objects would need at least " + ReadableBytesDown(total) +
                         ", more than the budget of 64 MiB for a file of " + ReadableBytes(std::filesystem::file_size(in)) +
                         "; --no-limits lifts it\n");
    ASSERT_GT(total, std::uint64_t{100} << 20);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "wads"));
}

// Standard output and other streams take the bytes in place whatever their
// names end in; their format is --format's, or binary glTF.
TEST_F(OutputReproductions, AnExportToAStreamTakesTheFormatOption) {
    const std::string in = Write("objects.wad", ObjectsFixture());
    for (const char* out : {"-", "/dev/stdout", "/dev/null"}) {
        for (const char* format : {"glb", "gltf", ""}) {
            SCOPED_TRACE(std::string(out) + " " + format);
            std::vector<std::string> args = {"export", in, "--static", "0", "-o", out};
            if (*format) args.insert(args.end(), {"--format", format});
            const CliRun r = Cli(args);
            EXPECT_EQ(r.exit, 0) << r.err;
            if (std::string(out) == "/dev/null") continue;
            EXPECT_EQ(r.out.substr(0, 4), std::string(format) == "gltf" ? "{\"as" : "glTF");
        }
    }
}

// A scale is refused when some coordinate a WAD can hold would not stay a
// finite number in the file.
TEST_F(OutputReproductions, AScaleThatMakesACoordinateInfiniteIsBadUsage) {
    const std::string in = Write("objects.wad", ObjectsFixture());
    const CliRun r = Cli({"export", in, "--static", "0", "--scale", "10000000000000000000000000000000000000/1", "-o",
                          folder_ / "s.gltf"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_THAT(r.err, HasSubstr("is too large a scale"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "s.gltf"));
    const CliRun large = Cli({"export", in, "--static", "0", "--scale", "1000000/1", "-o", folder_ / "l.gltf"});
    EXPECT_EQ(large.exit, 0) << large.err;
    EXPECT_THAT(ReadFileText(folder_ / "l.gltf"), ::testing::Not(HasSubstr("inf")));
}

} // namespace
