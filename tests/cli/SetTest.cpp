// pellomar-cli set: edits made in order, all or none, each change printed as
// diff prints it; dump --offsets: where the file holds every value a line shows.
#include "CliRun.h"

#include "cli/CliCommands.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"
#include "wad/WadOffsets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

using ::testing::HasSubstr;

TEST(Set, Tut1NextAnimationChangesTwoBytesAndPrintsTheOneHunkDiffPrints) {
    SKIP_WITHOUT_TUT1();
    ScratchFolder folder;
    const std::string out = (folder / "x.wad");
    const CliRun set = Cli({"set", Tut1WadPath(), "animation 103 NextAnimation=104", "-o", out});
    ASSERT_EQ(set.exit, kExitOk) << set.err;
    // Animation 103 shows as "Animation 03", the second of that label.
    EXPECT_EQ(set.out, "@ 0 WAD > # Animations > Animation 03[2]\n- NextAnimation: 103\n+ NextAnimation: 104\n");
    EXPECT_EQ(set.err, "");
    const CliRun diff = Cli({"diff", Tut1WadPath(), out});
    EXPECT_EQ(diff.exit, kExitDifferent);
    EXPECT_EQ(diff.out, set.out);
    // The file: tut1's bytes but the field's two, 28 bytes into animation 103.
    ByteVector expected = ReadFileBytes(Tut1WadPath());
    const std::uint64_t at = TWadOffsets(LoadedWad(Tut1WadPath())).Element(WadSection::Animations, 103, 28);
    expected[at] = 104;
    expected[at + 1] = 0;
    EXPECT_EQ(ReadFileBytes(out), expected);
}

struct Refused {
    std::vector<std::string> Edits;
    const char* Says;
};

TEST(Set, ARefusedEditWritesNoFileAndExitsOne) {
    ScratchFolder folder;
    WadFixture f = WadFixture::SingleObject(3);
    f.Animations.push_back(f.Animations[0]); // reads animation 0's keyframe
    WriteFileBytes(folder / "in.wad", f.Bytes());
    const std::string in = (folder / "in.wad");
    const std::string out = (folder / "out.wad");
    for (const Refused& r : std::initializer_list<Refused>{
             {{"animation 0 NextAnimation=65536"}, "animation 0 NextAnimation: 65536 is outside the range of its 16-bit unsigned field: 0 to 65535"},
             {{"movable 0 NumMeshes=2"}, "NumMeshes is the movable's number of meshes"},
             {{"wad AnimationCount=1"}, "AnimationCount is the length of Animations"},
             // All or none: the first is fine, the second is not.
             {{"animation 0 Speed=3", "animation 0 FrameRate=300"}, "0 to 255"},
             {{"keyframe 0 0 offset x=3"}, "read by animation 1 as well, which change with it; give --shared"},
             {{"animation 0 Speed"}, "write PATH=VALUE"},
         }) {
        std::vector<std::string> args{"set", in};
        args.insert(args.end(), r.Edits.begin(), r.Edits.end());
        args.insert(args.end(), {"-o", out});
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exit, kExitError) << r.Edits.front();
        EXPECT_THAT(run.err, HasSubstr(r.Says));
        EXPECT_THAT(run.err, HasSubstr(in + ": cannot edit: "));
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(out)) << r.Edits.front();
    }
    // With --shared the keyframe word is set, and both animations show it.
    const CliRun shared = Cli({"set", in, "keyframe 0 0 offset x=3", "--shared", "-o", out});
    ASSERT_EQ(shared.exit, kExitOk) << shared.err;
    EXPECT_EQ(shared.out, "@ 0 WAD > # Frames > Animation 00 > Frame 00 > Offset\n- X: 0\n+ X: 3\n"
                          "@ 2 Animation 01 > Frame 00 > Offset\n- X: 0\n+ X: 3\n");
}

TEST(Set, AValueTheRulesForbidIsWrittenAndTheCheckSaysWhatItBreaks) {
    ScratchFolder folder;
    WriteFileBytes(folder / "in.wad", WadFixture::SingleObject(3).Bytes());
    const std::string out = (folder / "out.wad");
    const CliRun run = Cli({"set", (folder / "in.wad"), "animation 0 FrameOffset=-2", "-o", out});
    ASSERT_EQ(run.exit, kExitOk) << run.err;
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_THAT(run.err, HasSubstr("Animation 0: FrameOffset -2"));
}

// The number a line shows last: "NextAnimation: 103" -> 103.
bool LastNumber(std::string_view text, std::int64_t& value) {
    const std::size_t colon = text.rfind(": ");
    if (colon == std::string_view::npos) return false;
    const std::string_view digits = text.substr(colon + 2);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size();
}

std::int64_t Little(const ByteVector& file, std::uint64_t at, std::uint64_t size, bool isSigned) {
    std::uint64_t v = 0;
    for (std::uint64_t i = size; i-- > 0;) v = (v << 8) | file.at(at + i);
    if (isSigned && size < 8 && (v >> (8 * size - 1)) != 0) return static_cast<std::int64_t>(v) - (std::int64_t{1} << (8 * size));
    return static_cast<std::int64_t>(v);
}

// Every line of tut1's dump that shows a value of the file starts, after its
// tabs, with "@OFFSET:SIZE ", and the file holds that very value there.
TEST(DumpOffsets, EveryValueLineOfTut1NamesWhereTheFileHoldsItsValue) {
    SKIP_WITHOUT_TUT1();
    const ByteVector file = ReadFileBytes(Tut1WadPath());
    const CliRun plain = Cli({"dump", Tut1WadPath()});
    const CliRun run = Cli({"dump", "--offsets", Tut1WadPath()});
    ASSERT_EQ(run.exit, kExitOk) << run.err;
    std::istringstream lines(run.out), plainLines(plain.out);
    std::string line, plainLine;
    std::size_t checked = 0;
    while (std::getline(lines, line)) {
        ASSERT_TRUE(std::getline(plainLines, plainLine));
        const std::size_t tabs = line.find_first_not_of('\t');
        std::string_view text = std::string_view(line).substr(tabs);
        text.remove_suffix(1); // the CR
        if (!text.starts_with("@")) {
            // Only lines that show no value of their own go without.
            std::int64_t ignored = 0;
            ASSERT_FALSE(LastNumber(text, ignored) || text.find('$') != std::string_view::npos ||
                         text.find('(') != std::string_view::npos)
                << text;
            EXPECT_EQ(line, plainLine);
            continue;
        }
        const std::size_t space = text.find(' ');
        const std::string_view place = text.substr(1, space - 1);
        const std::string_view shown = text.substr(space + 1);
        EXPECT_EQ(plainLine, line.substr(0, tabs) + std::string(shown) + "\r");
        const std::uint64_t offset = std::stoull(std::string(place.substr(0, place.find(':'))));
        const std::uint64_t size = std::stoull(std::string(place.substr(place.find(':') + 1)));
        ASSERT_LE(offset + size, file.size()) << text;
        std::int64_t value = 0;
        if (shown.find(": $") != std::string_view::npos) {
            // A rotation: its one or two words in hexadecimal, "$3EF0x5BFD".
            const std::string_view hex = shown.substr(shown.find('$') + 1);
            for (std::uint64_t w = 0; w < size / 2; ++w)
                EXPECT_EQ(std::stoul(std::string(hex.substr(5 * w, 4)), nullptr, 16), Little(file, offset + 2 * w, 2, false)) << text;
        } else if (shown.find('(') != std::string_view::npos) {
            // A mesh-tree group: four signed 32-bit words.
            std::string words(shown.substr(shown.find('(') + 1));
            words.pop_back();
            std::istringstream in(words);
            std::string word;
            for (std::uint64_t w = 0; std::getline(in, word, ','); ++w)
                EXPECT_EQ(std::stoll(word), Little(file, offset + 4 * w, 4, true)) << text;
            EXPECT_EQ(size, 16u);
        } else {
            ASSERT_TRUE(LastNumber(shown, value)) << text;
            // The mesh data's size is twice its count of words.
            if (shown.starts_with("Mesh Data Size: ")) value /= 2;
            EXPECT_TRUE(value == Little(file, offset, size, true) || value == Little(file, offset, size, false)) << text;
        }
        ++checked;
    }
    EXPECT_FALSE(std::getline(plainLines, plainLine));
    EXPECT_GT(checked, 200'000u); // nearly all of tut1's 233,318 lines show a value
}

} // namespace
