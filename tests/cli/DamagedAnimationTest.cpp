// One damaged Animation in a copy of tut1 (movable 1's set to -45): the check
// reports it at its offset, every object command refuses movables 0 and 1
// (the two ranges it decides) for that reason, and every other movable
// exports exactly as from tut1.
#include "CliRun.h"

#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/SharedWads.h"

#include "wad/WadOffsets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::HasSubstr;

TEST(DamagedAnimation, RefusesTheTwoMovablesItDecidesAndLeavesTheOthers) {
    SKIP_WITHOUT_TUT1();
    ScratchFolder folder;
    const TWad tut1 = LoadedWad(Tut1WadPath());
    const std::uint64_t at = TWadOffsets(tut1).Element(WadSection::Movables, 1, 16);
    ByteVector bytes = ReadFileBytes(Tut1WadPath());
    bytes[at] = 0xD3; // -45, little-endian
    bytes[at + 1] = 0xFF;
    const std::string damaged = folder / "damaged.wad";
    WriteFileBytes(damaged, bytes);
    const std::string offset = "(at offset " + std::to_string(at) + ")";
    const std::string reason = "Animation -45 is neither -1 (no animations) nor one of the 731 animations";

    const CliRun check = Cli({"check", damaged});
    EXPECT_THAT(check.out, HasSubstr("error: Movable 1 (ObjectId 1, PISTOLS_ANIM): " + reason)) << check.out;
    EXPECT_THAT(check.out, HasSubstr("refuse both " + offset));
    EXPECT_EQ(Cli({"check", Tut1WadPath()}).out.find("error:"), std::string::npos);

    for (const std::string movable : {"0", "1"}) {
        // After the object's name, which each command gives in its own words.
        const std::string why = movable == "0" ? "where its animations end cannot be told: movable 1's " + reason
                                               : "its " + reason;
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"export", damaged, "--movable", movable, "-o", folder / "m.glb"},
              std::vector<std::string>{"extract", damaged, "--movable", movable, "-o", folder / "m.wad"},
              std::vector<std::string>{"pose", damaged, "--movable", movable, "--animation", "0", "--frame", "0"}}) {
            const CliRun run = Cli(command);
            EXPECT_EQ(run.exit, 1) << command[0] << " " << movable;
            EXPECT_THAT(run.err, HasSubstr("movable " + movable)) << command[0];
            // The object is named once, whichever command words the reason.
            std::size_t named = 0;
            for (const std::string& name : {"movable " + movable + " ", "movable " + movable + ":"})
                for (std::size_t pos = run.err.find(name); pos != std::string::npos; pos = run.err.find(name, pos + 1)) ++named;
            EXPECT_EQ(named, 1u) << run.err;
            EXPECT_THAT(run.err, HasSubstr(why + " " + offset)) << command[0] << " " << movable;
            EXPECT_TRUE(run.out.empty()) << command[0] << " " << movable;
        }
    }
    // The others, with and without animations, export byte for byte as from tut1.
    for (const std::string movable : {"2", "19", "86", "104", "108"}) {
        ASSERT_EQ(Cli({"export", damaged, "--movable", movable, "-o", folder / "d.glb"}).exit, 0) << movable;
        ASSERT_EQ(Cli({"export", Tut1WadPath(), "--movable", movable, "-o", folder / "t.glb"}).exit, 0) << movable;
        EXPECT_EQ(ReadFileBytes(folder / "d.glb"), ReadFileBytes(folder / "t.glb")) << movable;
    }
}

} // namespace
