// The keyframe section: counts, the lines of one keyframe, the rotation walk
// and its one-line minimum, cut labels, and keyframes outside the frame data.
#include "OutlineBuilderTestSupport.h"

#include "outline/KeyframeSection.h"
#include "outline/ValueFormat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Lets a test write signed values for unsigned words: -50 becomes 0xFFCE. The cast is needed
// because a braced list of 16-bit words does not accept a negative constant.
std::uint16_t W(int v) { return static_cast<std::uint16_t>(v); }

// The header's text contains the word count, so it is rebuilt from the WAD to find the node. The
// node's children are the animations, in order.
OutlineStore::NodeIndex FramesHeader(const OutlineRun& run) {
    return FindNode(run.store, "# Frames: " + std::to_string(run.wad.FrameWordCount));
}

TEST(KeyframeListing, ShowsBoxOffsetAndBothRotationForms) {
    WadFixture f;
    // Offset counts bytes and Size counts words, so the keyframe covers words 2 to 14: six for the
    // box, three for the offset and four for rotations. The last word, 0x1004, lies behind it and
    // must not appear as a Mesh 03.
    f.Animations = {Anim().Offset(4).Size(13).Frames(5, 5)};
    // Two words before the keyframe, which starts at word 4 / 2 = 2.
    f.Frames = {W(1), W(2), W(-50), W(50), W(-32768), W(32767), W(0), W(-1), W(7), W(-8), W(9),
                0x4000, 0x3FFF, 0xFFFF, 0x8800, 0x1004};
    // Keyframe words 9: X only; 10 and 11: three axes; 12: Y only.
    OutlineRun run{f};
    run.Build();
    // Expected rotation texts come from FormatWadValue, so this comparison checks which words
    // reach it and not how it writes them. The literal line at the end pins the X-only form
    // itself.
    EXPECT_EQ(SectionText(run.store, "# Frames: "),
              "\tAnimation 00:   1 Real frames\n"
              "\t\tFrame 00\n"
              "\t\t\tBoundingBox\n"
              "\t\t\t\tX1: -50\n"
              "\t\t\t\tX2: 50\n"
              "\t\t\t\tY1: -32768\n"
              "\t\t\t\tY2: 32767\n"
              "\t\t\t\tZ1: 0\n"
              "\t\t\t\tZ2: -1\n"
              "\t\t\tOffset\n"
              "\t\t\t\tX: 7\n"
              "\t\t\t\tY: -8\n"
              "\t\t\t\tZ: 9\n"
              "\t\t\tRotations\n"
              "\t\t\t\tMesh 00: " + FormatWadValue(11, 0x4000, 0) + "\n"
              "\t\t\t\tMesh 01: " + FormatWadValue(11, 0x3FFF, 0xFFFF) + "\n"
              "\t\t\t\tMesh 02: " + FormatWadValue(11, 0x8800, 0) + "\n");
    // The X-only text keeps its trailing blanks in the line.
    EXPECT_NE(FindNode(run.store, "Mesh 00: $4000      - X=000            "), OutlineStore::kNoNode);
}

// At rate 1 the range 0 to 10 spans 11 frames, yet 12 keyframes are listed, one more than the
// range suggests.
TEST(KeyframeListing, CountTwelveForZeroToTenAtRateOne) {
    WadFixture f;
    f.Animations = {Anim().Size(12).Frames(0, 10).Rate(1)};
    // Twelve keyframes of 12 words each. Nine words go to box and offset, which leaves three, and
    // 0x4000 is a rotation of one word.
    f.Frames.assign(12 * 12, 0x4000); // three one-word rotations per keyframe
    OutlineRun run{f};
    run.Build();
    const auto animation = run.store.Child(FramesHeader(run), 0);
    EXPECT_EQ(run.store.Text(animation), "Animation 00:  12 Real frames");
    ASSERT_EQ(run.store.ChildCount(animation), 12u);
    for (std::uint32_t k = 0; k < 12; ++k) {
        const auto frame = run.store.Child(animation, k);
        EXPECT_THAT(ChildTexts(run.store, frame), ElementsAre("BoundingBox", "Offset", "Rotations"));
        EXPECT_EQ(run.store.ChildCount(run.store.Child(frame, 0)), 6u);
        EXPECT_EQ(run.store.ChildCount(run.store.Child(frame, 1)), 3u);
        EXPECT_EQ(run.store.ChildCount(run.store.Child(frame, 2)), 3u);
    }
}

TEST(KeyframeListing, EveryKeyframeShowsAtLeastOneRotation) {
    WadFixture f;
    // FrameSize 9 or less: one rotation all the same. A two-word rotation on
    // a keyframe's last word takes the next keyframe's first word.
    f.Animations = {Anim().Size(5).Frames(0, 0), Anim().Offset(40).Size(10).Frames(0, 1).Rate(2)};
    // The second animation starts at byte 40, word 20, and its two keyframes of 10 words end
    // exactly at word 39. Keyframe 1 therefore needs a one-word rotation there, as a second word
    // would be missing.
    f.Frames.assign(40, 0);
    f.Frames[9] = 0x8800;  // first animation: word 9
    f.Frames[29] = 0x0400; // second animation, keyframe 0 (from word 20): its word 9, two words
    f.Frames[30] = 0x1234; // keyframe 1's first word
    f.Frames[39] = 0x4400; // keyframe 1's word 9
    OutlineRun run{f};
    run.Build();
    // Takes the animation and the keyframe index. Child 2 of a keyframe is its Rotations line,
    // after BoundingBox and Offset.
    const auto rotations = [&](std::uint32_t a, std::uint32_t k) {
        const auto frame = run.store.Child(run.store.Child(FramesHeader(run), a), k);
        return ChildTexts(run.store, run.store.Child(frame, 2));
    };
    EXPECT_THAT(rotations(0, 0), ElementsAre("Mesh 00: " + FormatWadValue(11, 0x8800, 0)));
    EXPECT_THAT(rotations(1, 0), ElementsAre("Mesh 00: " + FormatWadValue(11, 0x0400, 0x1234)));
    EXPECT_THAT(rotations(1, 1), ElementsAre("Mesh 00: " + FormatWadValue(11, 0x4400, 0)));
}

TEST(KeyframeListing, IndexesAboveNinetyNineAreCutToTwoDigits) {
    WadFixture f;
    // 101 keyframes of 110 words: 101 one-word rotations each.
    f.Animations = {Anim().Size(110).Frames(0, 99).Rate(1)};
    // 0xC000 is a one-word rotation, so the 110 - 9 = 101 words after box and offset give 101
    // rotations.
    f.Frames.assign(101 * 110, 0xC000);
    OutlineRun run{f};
    run.Build();
    const auto animation = run.store.Child(FramesHeader(run), 0);
    EXPECT_EQ(run.store.Text(animation), "Animation 00: 101 Real frames");
    const auto lastFrame = run.store.Child(animation, 100);
    // Index 100 keeps only its last two digits. The count in the animation line is not cut and
    // still shows 101.
    EXPECT_EQ(run.store.Text(lastFrame), "Frame 00");
    const auto rotations = run.store.Child(lastFrame, 2);
    ASSERT_EQ(run.store.ChildCount(rotations), 101u);
    EXPECT_EQ(run.store.Text(run.store.Child(rotations, 100)).substr(0, 8), "Mesh 00:");
}

TEST(KeyframeListing, NegativeCountShowsBlankPaddedAndListsNothing) {
    WadFixture f;
    // An end of 65535 does not give a huge count: with start 4 and rate 1 it comes out as -2. The
    // line keeps the three blanks of a one-digit count, and the minus sign is extra.
    f.Animations = {Anim().Frames(4, 65535).Rate(1).Size(10)};
    OutlineRun run{f};
    run.Build();
    const auto animation = run.store.Child(FramesHeader(run), 0);
    EXPECT_EQ(run.store.Text(animation), "Animation 00:   -2 Real frames");
    EXPECT_EQ(run.store.ChildCount(animation), 0u);
}

// FrameOffset is in bytes and may be negative or odd. The list of expected lines must not be
// empty, because the test reads its last element.
struct OutsideCase {
    const char* name;
    std::int32_t frameOffset;
    std::uint8_t frameSize;
    std::uint16_t frameEnd; // FrameStart 0, FrameRate 1
    std::vector<std::uint16_t> frames;
    std::vector<std::string> keyframeLines; // children of the animation line
};

class OutsideFrames : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(OutsideFrames, EndsTheAnimationWithOneLineOnlyWhenAWordIsMissing) {
    const OutsideCase& c = GetParam();
    WadFixture f;
    // The second animation is there to show that a missing word ends only the animation it occurs
    // in.
    f.Animations = {Anim().Offset(c.frameOffset).Size(c.frameSize).Frames(0, c.frameEnd).Rate(1),
                    Anim().Size(10).Frames(0, 0)};
    f.Frames = c.frames;
    OutlineRun run{f};
    run.Build();
    const auto header = FramesHeader(run);
    EXPECT_THAT(ChildTexts(run.store, run.store.Child(header, 0)), ::testing::ElementsAreArray(c.keyframeLines));
    // The listing stops at the first keyframe that lacks a word, so an outside line can only be
    // the last child. It stands alone, without a partly filled box or offset below it.
    const auto last = run.store.Child(run.store.Child(header, 0), static_cast<std::uint32_t>(c.keyframeLines.size() - 1));
    if (c.keyframeLines.back().ends_with("outside the frame data")) {
        EXPECT_EQ(run.store.ChildCount(last), 0u);
    }
    // The next animation is listed as usual.
    EXPECT_EQ(run.store.Text(run.store.Child(header, 1)), "Animation 01:   1 Real frames");
}

// With one value everywhere, each rotation has the same length wherever a keyframe starts: one
// word for 0x4000, two for 0x0000.
std::vector<std::uint16_t> Words(std::size_t n, std::uint16_t value) { return std::vector<std::uint16_t>(n, value); }

// Offset -2 gives word -1, which does not exist, but -1 / 2 gives word 0, so keyframes at words 0
// and 10 fit into 20 words and the third, at 20, does not. With 10 words, a rotation at word 9
// fits if it takes one word and fails if it needs word 10 too.
const OutsideCase kOutside[] = {
    {"NegativeOffset", -2, 10, 0, Words(20, 0x4000), {"Frame 00: outside the frame data"}},
    {"OddNegativeOffsetTruncatesTowardZero", -1, 10, 1, Words(20, 0x4000), {"Frame 00", "Frame 01", "Frame 02: outside the frame data"}},
    {"SecondKeyframePastTheEnd", 0, 10, 2, Words(15, 0x4000), {"Frame 00", "Frame 01: outside the frame data"}},
    {"BoxAndOffsetPastTheEnd", 0, 10, 0, Words(8, 0x4000), {"Frame 00: outside the frame data"}},
    {"OneWordRotationOnTheLastWord", 0, 10, 0, Words(10, 0x4000), {"Frame 00"}},
    {"TwoWordRotationOnTheLastWord", 0, 10, 0, Words(10, 0x0000), {"Frame 00: outside the frame data"}},
    {"SmallFrameSizeStillReadsWordNine", 0, 5, 0, Words(9, 0x4000), {"Frame 00: outside the frame data"}},
    {"OffsetFarBeyondTheFrames", 0x7FFFFFFE, 255, 0, Words(10, 0x4000), {"Frame 00: outside the frame data"}},
};

// The case name becomes part of the test name, so GoogleTest needs it to be unique and free of
// blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, OutsideFrames, ::testing::ValuesIn(kOutside),
                         [](const auto& test) { return std::string(test.param.name); });

// A plain test beside the parameterized ones, which run under the name Cases/OutsideFrames.
TEST(OutsideFrames, CostsOnePumpCallAndKeepsTheCount) {
    WadFixture f;
    // Ten words hold just keyframe 0. Keyframe 1 gets the outside line, and the five after it must
    // cost no pump call.
    f.Animations = {Anim().Size(10).Frames(0, 5).Rate(1)}; // 7 keyframes, only the first stored
    f.Frames = Words(10, 0x4000);
    OutlineRun run{f};
    run.Build();
    // clear + animation item + keyframe 0 + its rotation + the outside line
    EXPECT_EQ(run.counters.PumpCounter, 1 + 1 + 1 + 1 + 1);
    // The count comes from the animation's frame range, not from the keyframes that could be read,
    // so it stays at 7.
    EXPECT_EQ(run.store.Text(run.store.Child(FramesHeader(run), 0)), "Animation 00:   7 Real frames");
}

} // namespace
