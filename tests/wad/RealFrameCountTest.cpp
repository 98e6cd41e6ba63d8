#include "wad/Keyframes.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include "support/SharedWads.h"
#include "support/WadFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>

namespace {

struct FrameCountCase {
    std::uint16_t Start, End;
    std::uint8_t Rate;
    std::int32_t Real;   // RealFrameCount: what the outline lists
    std::int32_t Stored; // what the animation stores, the keyframes the game reads
};

class RealFrameCountTable : public ::testing::TestWithParam<FrameCountCase> {};

// "From0To10Rate2": the animation's frames and rate, readable in the test list.
std::string FrameCountCaseName(const ::testing::TestParamInfo<FrameCountCase>& info) {
    const FrameCountCase& c = info.param;
    return "From" + std::to_string(c.Start) + "To" + std::to_string(c.End) + "Rate" + std::to_string(c.Rate);
}

TEST_P(RealFrameCountTable, CountsKeyframes) {
    const FrameCountCase c = GetParam();
    const TWadAnimation a = Anim().Frames(c.Start, c.End).Rate(c.Rate);
    EXPECT_EQ(RealFrameCount(a), c.Real);
    EXPECT_EQ(ListedFrameCount(a), std::max(c.Real, 0));
    EXPECT_EQ(StoredKeyframeCount(a), c.Stored);
    EXPECT_EQ(CopiedKeyframeCount(a), std::max({c.Real, c.Stored, 0}));
}

INSTANTIATE_TEST_SUITE_P(Keyframes, RealFrameCountTable,
                         ::testing::Values(FrameCountCase{0, 10, 2, 6, 6}, FrameCountCase{0, 9, 5, 3, 3},
                                           FrameCountCase{4, 2, 1, 0, 0}, FrameCountCase{7, 7, 0, 1, 1},
                                           FrameCountCase{7, 7, 200, 1, 1},
                                           // Rate 1 lists one keyframe more than frames 0 to 20 use.
                                           FrameCountCase{0, 20, 1, 22, 21},
                                           FrameCountCase{4, 65535, 1, 65533, 65532},
                                           FrameCountCase{0, 65535, 1, 65537, 65536},
                                           FrameCountCase{0, 65535, 255, 258, 258},
                                           // Frames 0 and 1 at rate 3: keyframe 0, and the one at frame 3
                                           // that frame 1 is interpolated towards.
                                           FrameCountCase{0, 1, 3, 1, 2},
                                           // 10 mod 4 = 2 lies strictly between 0 and 3: one more stored.
                                           FrameCountCase{0, 10, 4, 3, 4},
                                           // 11 mod 4 = 3 and 1 mod 2 = 1 are the rate less one: the same.
                                           FrameCountCase{0, 11, 4, 4, 4}, FrameCountCase{0, 1, 2, 2, 2},
                                           // FrameEnd one below FrameStart: d is 0, one keyframe listed,
                                           // but an animation that ends before it starts stores none.
                                           FrameCountCase{5, 4, 1, 1, 0}, FrameCountCase{5, 4, 2, 1, 0},
                                           // Negative quotients truncate toward zero, not down.
                                           FrameCountCase{10, 5, 3, 0, 0}, FrameCountCase{65535, 0, 1, -65533, 0},
                                           FrameCountCase{65535, 0, 255, -255, 0}),
                         FrameCountCaseName);

TEST(RealFrameCount, MatchesRealDivisionForEveryRate) {
    for (int rate = 1; rate <= 255; ++rate)
        for (int start = 0; start <= 65535; start += 4099)
            for (int end = 0; end <= 65535; end += 3001) {
                const TWadAnimation a = Anim()
                                            .Frames(static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end))
                                            .Rate(static_cast<std::uint8_t>(rate));
                const double d = end - start + 1;
                const auto expected = start == end ? 1 : static_cast<std::int32_t>(std::trunc(d / rate + 1.0));
                ASSERT_EQ(RealFrameCount(a), expected) << start << "/" << end << "/" << rate;
                const auto stored = start == end  ? 1
                                    : end < start ? 0
                                                  : static_cast<std::int32_t>(std::ceil(double(end - start) / rate)) + 1;
                ASSERT_EQ(StoredKeyframeCount(a), stored) << start << "/" << end << "/" << rate;
            }
}

TEST(RealFrameCount, ZeroRateWithDifferentStartAndEndIsRefused) {
    for (const auto& [start, end] : {std::pair<std::uint16_t, std::uint16_t>{3, 4}, {4, 3}, {0, 65535}}) {
        const TWadAnimation a = Anim().Frames(start, end).Rate(0);
        EXPECT_FALSE(FrameCountDefined(a));
        EXPECT_THROW(RealFrameCount(a), PellomarError);
        EXPECT_THROW(StoredKeyframeCount(a), PellomarError);
        EXPECT_THROW(CopiedKeyframeCount(a), PellomarError);
    }
    EXPECT_TRUE(FrameCountDefined(Anim().Frames(9, 9).Rate(0)));
}

TEST(AnimCommandLength, FollowsTheOpcodeTable) {
    const std::uint32_t expected[] = {0, 4, 3, 1, 1, 3, 3, 0};
    for (std::uint16_t opcode = 0; opcode < 8; ++opcode) EXPECT_EQ(AnimCommandLength(opcode), expected[opcode]);
    EXPECT_EQ(AnimCommandLength(0xFFFF), 0u);
}

} // namespace

// A real WAD lays the keyframes of its animations out one after another, so
// the words up to the next animation's FrameOffset are what an animation
// stores. Every animation of tut1 that owns its run holds StoredKeyframeCount
// keyframes there; for 188 of them that is not RealFrameCount.
TEST(StoredKeyframeCount, IsWhatTut1Stores) {
    SKIP_WITHOUT_TUT1();
    const TWad wad = LoadedWad(Tut1WadPath());
    std::map<std::int64_t, int> owners; // FrameOffset -> animations that start there
    for (const TWadAnimation& a : wad.Animations) ++owners[a.FrameOffset];
    owners[2 * std::int64_t{wad.FrameWordCount}] = 0; // where the last run ends
    int owning = 0, stored = 0, real = 0;
    for (const TWadAnimation& a : wad.Animations) {
        const auto next = std::next(owners.find(a.FrameOffset));
        if (owners[a.FrameOffset] != 1 || a.FrameSize == 0 || next == owners.end()) continue;
        const std::int64_t keyframes = (next->first - a.FrameOffset) / 2 / a.FrameSize;
        ++owning;
        stored += keyframes == StoredKeyframeCount(a);
        real += keyframes == RealFrameCount(a);
    }
    EXPECT_EQ(owning, 578);
    EXPECT_EQ(stored, owning);
    EXPECT_EQ(real, 390);
}
