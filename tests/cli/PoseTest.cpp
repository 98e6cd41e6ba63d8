// pellomar-cli pose: the JSON of a small rig worked out by hand, a keyframe
// of tut1 against values worked out independently, and the errors.
#include "CliRun.h"
#ifndef _WIN32
#include "CliProcess.h"
#endif

#include "cli/NumberOptions.h"

#include "support/FileBytes.h"
#include "support/MeshBytes.h"
#include "support/ScratchFolder.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Mesh 0 at the keyframe offset (10, 20, 30) turned a quarter about Y, mesh 1
// hung at (100, 200, 300) from it, both the triangle. Animations 0 and 1
// belong to movable 0, animation 2 to movable 1.
WadFixture Arm() {
    WadFixture f;
    f.MeshData = TriangleMesh(10);
    f.MeshPointers = {0, 0, 0};
    TWadMovable arm = MovableRec(1, 2);
    arm.Animation = 0;
    TWadMovable other = MovableRec(2, 1);
    other.StartMesh = 2;
    other.Animation = 2;
    f.Movables = {arm, other};
    f.MeshTree = {0, 100, 200, 300};
    f.Frames = {0, 0, 0, 0, 0, 0, 10, 20, 30, 0x8000 | 1024, 0x4000};
    f.Animations = {Anim().Size(11), Anim().Size(11), Anim().Offset(6).Size(11)};
    return f;
}

class PoseCommand : public ::testing::Test {
protected:
    std::string Write(const WadFixture& f) const {
        WriteFileBytes(folder_ / "in.wad", f.Bytes());
        return folder_ / "in.wad";
    }
    ScratchFolder folder_;
};

TEST_F(PoseCommand, PrintsPivotsAndBoundsOfTheWorkedArm) {
    // A quarter about Y maps (x, y, z) to (z, y, -x). Mesh 0's corners:
    // (10, 20, 30), (10, 20, 20), (10, 30, 30); mesh 1's, each first moved by
    // (100, 200, 300): (310, 220, -70), (310, 220, -80), (310, 230, -70).
    const CliRun r = Cli({"pose", Write(Arm()), "--movable", "0", "--animation", "1", "--frame", "0"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "{\"movable\":0,\"animation\":1,\"frame\":0,\"meshes\":["
                     "{\"mesh\":0,\"parent\":-1,\"pivot\":[10.000,20.000,30.000]},"
                     "{\"mesh\":1,\"parent\":0,\"pivot\":[310.000,220.000,-70.000]}],"
                     "\"bounds\":[10.000,20.000,-80.000,310.000,230.000,30.000]}\n");
}

TEST_F(PoseCommand, ABrokenMeshIsReportedAndLeftOutOfTheBounds) {
    WadFixture f = Arm();
    f.MeshPointers = {0, 44, 0}; // mesh 1 starts 2 bytes before the end
    const std::string path = Write(f);
    const CliRun r = Cli({"pose", path, "--movable", "0", "--animation", "0", "--frame", "0"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.err, path + ": mesh 1 (MeshPointers[1]) does not decode: the sphere centre at byte 46 needs 2 bytes, "
                            "but MeshData ends 0 bytes later; left out of the bounds\n");
    EXPECT_THAT(r.out, HasSubstr("\"bounds\":[10.000,20.000,20.000,10.000,30.000,30.000]}"));

    f.MeshPointers = {44, 44, 0};
    const CliRun none = Cli({"pose", Write(f), "--movable", "0", "--animation", "0", "--frame", "0"});
    EXPECT_THAT(none.out, HasSubstr("\"bounds\":null}"));
}

// The warnings name the file as every other message does: escaped, so that
// a name cannot forge a line or drive the terminal, and "-" as standard input.
// (Windows allows no control character in a file name.)
#ifndef _WIN32
TEST_F(PoseCommand, AWarningNamesTheFileAsErrorsDo) {
    WadFixture f = Arm();
    f.MeshPointers = {0, 44, 0};
    const std::string forged = folder_ / "x.wad\nerror: \x1b[2Jy.wad";
    WriteFileBytes(forged, f.Bytes());
    const std::vector<std::string> where = {"--movable", "0", "--animation", "0", "--frame", "0"};
    std::vector<std::string> args = {"pose", forged};
    args.insert(args.end(), where.begin(), where.end());
    const CliRun r = Cli(args);
    EXPECT_EQ(r.exit, 0);
    EXPECT_THAT(r.err, ::testing::StartsWith(folder_ / "x.wad\\nerror: \\x1b[2Jy.wad: mesh 1 (MeshPointers[1])"));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    args[1] = "-";
    const CliProcessRun piped = RunCliProcess(args, {}, forged);
    EXPECT_EQ(piped.exit, 0);
    EXPECT_THAT(piped.err, ::testing::StartsWith("standard input: mesh 1 (MeshPointers[1])"));
}
#endif

TEST_F(PoseCommand, RefusesWhatTheWadDoesNotHold) {
    const std::string path = Write(Arm());
    struct Case {
        std::vector<std::string> where;
        std::string reason;
    };
    const Case cases[] = {
        {{"--movable", "0", "--animation", "2", "--frame", "0"},
         "animation 2 is not one of movable 0's animations (0 to 1)"},
        {{"--movable", "2", "--animation", "0", "--frame", "0"}, "movable 2 does not exist: the WAD has 2 movables"},
        {{"--movable", "0", "--animation", "0", "--frame", "1"},
         "animation 0 keyframe 1 does not exist: the animation has 1 keyframes"},
        {{"--movable", "1", "--animation", "2", "--frame", "0"},
         "animation 2 keyframe 0 lies outside the frame data (Frames holds 11 words): its box and offset, words 3 "
         "to 11, run past the end"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"pose", path};
        args.insert(args.end(), c.where.begin(), c.where.end());
        const CliRun r = Cli(args);
        EXPECT_EQ(r.exit, 1) << c.reason;
        EXPECT_EQ(r.out, "");
        EXPECT_THAT(r.err, ::testing::StartsWith(path + ": cannot pose: " + c.reason)) << r.err;
    }
    EXPECT_EQ(Cli({"pose", path, "--movable", "0", "--animation", "0"}).exit, 2);
    const CliRun missing = Cli({"pose", folder_ / "missing.wad", "--movable", "0", "--animation", "0",
                                "--frame", "0"});
    EXPECT_EQ(missing.exit, 1);
    EXPECT_THAT(missing.err, HasSubstr("missing.wad"));
}

// An index is digits only and fits 32 bits; anything else is bad usage that
// names the option, never a silent 0 or a clamped number. A number the
// file's counts rule out stays an error of the file.
TEST_F(PoseCommand, IndexOptionsTakeOnlyDecimalDigits) {
    const std::string path = Write(Arm());
    const struct {
        const char* value;
        const char* problem;
    } bad[] = {
        {"", "an empty value"},
        {"-1", "'-1' has a sign"},
        {"+1", "'+1' has a sign"},
        {" 1", "' 1' is not a whole number of decimal digits"},
        {"1 ", "'1 ' is not a whole number of decimal digits"},
        {"1e3", "'1e3' is not a whole number of decimal digits"},
        {"0x1", "'0x1' is not a whole number of decimal digits"},
        {"1.0", "'1.0' is not a whole number of decimal digits"},
        {"4294967296", "4294967296 is past the largest index, 4294967295"},
        {"99999999999999999999999", "99999999999999999999999 is past the largest index, 4294967295"},
    };
    for (const char* option : {"--movable", "--animation", "--frame"}) {
        for (const auto& b : bad) {
            std::vector<std::string> args = {"pose", path, "--movable", "0", "--animation", "0", "--frame", "0"};
            *(std::find(args.begin(), args.end(), option) + 1) = b.value;
            const CliRun r = Cli(args);
            EXPECT_EQ(r.exit, 2) << option << " '" << b.value << "'";
            EXPECT_EQ(r.out, "");
            EXPECT_THAT(r.err, ::testing::StartsWith(std::string("pellomar-cli: ") + option + ": " + b.problem)) << r.err;
        }
    }
    const CliRun past = Cli({"pose", path, "--movable", "4294967295", "--animation", "0", "--frame", "00"});
    EXPECT_EQ(past.exit, 1);
    EXPECT_EQ(past.err, path + ": cannot pose: movable 4294967295 does not exist: the WAD has 2 movables\n");
}

TEST(ScaleNumber, IsAPositiveDecimalOrAFraction) {
    const struct {
        const char* text;
        double value; // 0: refused
    } cases[] = {
        {"2", 2}, {"0.5", 0.5}, {".25", 0.25}, {"3.", 3}, {"1/4", 0.25}, {"007/2", 3.5}, {"1.5/0.5", 3},
        {"", 0}, {"0", 0}, {"0.0", 0}, {"-1", 0}, {"+1", 0}, {"1e3", 0}, {"inf", 0}, {"nan", 0}, {".", 0},
        {"1/0", 0}, {"0/3", 0}, {"1/", 0}, {"/2", 0}, {"1/2/3", 0}, {"-1/2", 0}, {"1/-2", 0}, {" 1", 0},
        {"1 ", 0}, {"0x10", 0}, {"1,5", 0},
    };
    for (const auto& c : cases) {
        std::string problem;
        const std::optional<double> value = ParseScale(c.text, problem);
        if (c.value == 0) {
            EXPECT_FALSE(value.has_value()) << "'" << c.text << "'";
            EXPECT_FALSE(problem.empty()) << "'" << c.text << "'";
        } else {
            ASSERT_TRUE(value.has_value()) << "'" << c.text << "': " << problem;
            EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
        }
    }
}

TEST_F(PoseCommand, Tut1Movable18Animation488Keyframe0) {
    SKIP_WITHOUT_TUT1();
    // Worked out from the file's words apart from this code: offset (0, -424,
    // 8); mesh 0 turned X 996, Y 989, Z 4 of 1024; mesh 1 hung at (-34, 2, -4)
    // and mesh 2 at (-1, 160, 4) below it: the left hip and knee.
    const CliRun r = Cli({"pose", Tut1WadPath(), "--movable", "18", "--animation", "488", "--frame", "0"});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_THAT(r.out, ::testing::StartsWith(
                           "{\"movable\":18,\"animation\":488,\"frame\":0,\"meshes\":["
                           "{\"mesh\":0,\"parent\":-1,\"pivot\":[0.000,-424.000,8.000]},"
                           "{\"mesh\":1,\"parent\":0,\"pivot\":[-32.375,-423.536,-3.299]},"
                           "{\"mesh\":2,\"parent\":1,\"pivot\":[-25.204,-288.332,-88.654]},"
                           "{\"mesh\":3,\"parent\":2,\"pivot\":[5.150,-157.127,-254.434]},"
                           "{\"mesh\":4,\"parent\":0,\"pivot\":[37.457,-422.161,9.611]},"));
    EXPECT_THAT(r.out, HasSubstr("{\"mesh\":26,\"parent\":25,\"pivot\":[-3.835,-642.558,-27.430]}],"
                                 "\"bounds\":[-145.007,-792.161,-338.214,179.925,-72.407,350.939]}\n"));
}

} // namespace
