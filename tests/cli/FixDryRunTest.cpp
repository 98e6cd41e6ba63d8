// fix --dry-run lists exactly what fix then does: its lines, read back and
// applied in order to the record as loaded, give the bytes fix saves.
#include "CliRun.h"

#include "cli/CliCommands.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"
#include "wad/ByteSink.h"
#include "wad/Wad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

namespace {

// Applies one "<record> <index>: <field> <old> -> <new>[ (not counted)]"
// line to the record; returns what is wrong with the line, or "".
std::string ApplyLine(TWad& wad, const std::string& line) {
    std::istringstream in(line);
    std::string record, index, field, arrow, rest;
    std::int64_t oldValue = 0, newValue = 0;
    // For "Animation 4: FrameEnd 75 -> 76" the parts are Animation, 4:, FrameEnd, 75, -> and 76.
    // The 64-bit values hold both the unsigned 16-bit FrameEnd and a negative nesting flag.
    if (!(in >> record >> index >> field >> oldValue >> arrow >> newValue) || arrow != "->" || !index.ends_with(":"))
        return "unreadable line: " + line;
    // The tail keeps its leading space, hence the space in the comparison below. When the new
    // value ends the line, getline finds nothing and rest stays empty.
    std::getline(in, rest);
    const bool notCounted = rest == " (not counted)";
    if (!rest.empty() && !notCounted) return "unexpected tail: " + line;
    // The conversion stops at the colon, so "4:" gives 4.
    const std::size_t i = std::stoul(index);
    if (record == "Animation" && field == "FrameEnd" && i < wad.Animations.size()) {
        // Comparing the old value is what makes the order count: a second line for the same field
        // must start from the value the first one left.
        if (wad.Animations[i].FrameEnd != oldValue) return "old value differs: " + line;
        wad.Animations[i].FrameEnd = static_cast<std::uint16_t>(newValue);
        // Only FrameEnd 65535 := 0 goes uncounted.
        return notCounted == (oldValue == 65535 && newValue == 0) ? "" : "counted mark wrong: " + line;
    }
    if (record == "MeshTree" && field == "NestingFlag" && i < wad.MeshTree.size()) {
        if (wad.MeshTree[i] != oldValue) return "old value differs: " + line;
        wad.MeshTree[i] = static_cast<std::int32_t>(newValue);
        return notCounted ? "a nesting flag repair is counted: " + line : "";
    }
    return "no such value: " + line;
}

WadFixture RandomDamage(std::mt19937& random) {
    // Picks one of the listed values, each with the same chance. The list must not be empty, since
    // size() - 1 would wrap round.
    auto pick = [&](std::initializer_list<std::int32_t> values) {
        return *(values.begin() + std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random));
    };
    WadFixture f = WadFixture::SingleObject(4);
    f.Animations.clear();
    // Size 13 is one keyframe for the four meshes, 9 words and 4 single rotations. The frame
    // values mix ranges in order, reversed ranges and the extreme 65535.
    for (int a = pick({1, 2, 4}); a > 0; --a)
        f.Animations.push_back(Anim().Size(13).Rate(1).Frames(static_cast<std::uint16_t>(pick({0, 1, 4, 65535})),
                                                               static_cast<std::uint16_t>(pick({0, 2, 4, 65535}))));
    // The step of 4 touches just the nesting flag of each record and leaves its offsets alone. Of
    // the values, 0, 1 and 3 are valid, while 4, 7 and -1 need a repair.
    for (std::size_t i = 0; i < f.MeshTree.size(); i += 4) f.MeshTree[i] = pick({0, 1, 3, 4, 7, -1});
    return f;
}

TEST(FixDryRun, TheListedRepairsAppliedInOrderGiveWhatFixSaves) {
    ScratchFolder folder;
    const std::string in = folder / "in.wad";
    const std::string out = folder / "out.wad";
    // The fixed seed makes a failure repeatable with the same library. Another standard library
    // may draw other WADs, because the results of the distribution are not fixed by the standard.
    std::mt19937 random(9);
    std::vector<WadFixture> wads;
    for (int i = 0; i < 300; ++i) wads.push_back(RandomDamage(random));
    // A repair a later one undoes is listed both times: FrameStart 65535,
    // FrameEnd 0 becomes 65535 in the animation pass and 0 again in the keyframe pass.
    WadFixture undone = WadFixture::SingleObject(3);
    undone.Animations[0].FrameStart = 65535;
    undone.Animations[0].FrameEnd = 0;
    wads.push_back(undone);
    int lines = 0;
    for (std::size_t w = 0; w < wads.size(); ++w) {
        SCOPED_TRACE(testing::Message() << "WAD " << w);
        WriteFileBytes(in, wads[w].Bytes());
        const CliRun dry = Cli({"fix", "--dry-run", in});
        const CliRun fix = Cli({"fix", in, "-o", out});
        ASSERT_EQ(dry.exit, fix.exit) << dry.err << fix.err;
        // When fix refuses a WAD, the dry run must refuse it with the same message; there is no
        // saved file to compare, so the loop goes on.
        if (fix.exit != kExitOk) {
            EXPECT_EQ(dry.err, fix.err);
            continue;
        }
        EXPECT_EQ(dry.err, "");
        TWad wad = wads[w].Wad();
        std::istringstream listed(dry.out);
        // The counter runs on across the WADs. The first line that does not fit ends the test,
        // because later lines would be applied to a wrong record.
        for (std::string line; std::getline(listed, line); ++lines) ASSERT_EQ(ApplyLine(wad, line), "");
        MemorySink applied;
        SaveWad(wad, applied);
        EXPECT_EQ(applied.Bytes(), ReadFileBytes(out));
    }
    // Guards against an empty success: if the dry run listed nothing for WADs that needed no
    // repair, the comparisons above would still pass.
    EXPECT_GT(lines, 300);
    // The comma expression first writes the WAD and then yields its path, so the file is in place
    // before the command runs.
    EXPECT_EQ(Cli({"fix", "--dry-run", (WriteFileBytes(in, undone.Bytes()), in)}).out,
              "Animation 0: FrameEnd 0 -> 65535\nAnimation 0: FrameEnd 65535 -> 0 (not counted)\n");
}

TEST(FixDryRun, WritesNothingAndTheSampleListsItsTwoRepairs) {
    ScratchFolder folder;
    // The output option is accepted together with --dry-run but has no effect, which the empty
    // folder below confirms.
    const CliRun r = Cli({"fix", "--dry-run", DemoWadPath(), "-o", folder / "never.wad"});
    EXPECT_EQ(r.exit, kExitOk) << r.err;
    EXPECT_EQ(r.out, "Animation 4: FrameEnd 75 -> 76\nMeshTree 24: NestingFlag 7 -> 0\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(folder.Entries().empty());
    EXPECT_EQ(Cli({"fix", DemoWadPath()}).exit, kExitUsage); // without --dry-run, -o is needed
}

} // namespace
