#include "wad/Keyframes.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include "support/WadFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct FrameCountCase {
    std::uint16_t Start, End;
    std::uint8_t Rate;
    std::int32_t Expected;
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
    EXPECT_EQ(RealFrameCount(a), c.Expected);
    EXPECT_EQ(StoredFrameCount(a), std::max(c.Expected, 0));
}

INSTANTIATE_TEST_SUITE_P(Keyframes, RealFrameCountTable,
                         ::testing::Values(FrameCountCase{0, 10, 2, 6}, FrameCountCase{0, 9, 5, 3},
                                           FrameCountCase{4, 2, 1, 0}, FrameCountCase{7, 7, 0, 1},
                                           FrameCountCase{7, 7, 200, 1}, FrameCountCase{0, 20, 1, 22},
                                           FrameCountCase{4, 65535, 1, 65533}, FrameCountCase{0, 65535, 1, 65537},
                                           FrameCountCase{0, 65535, 255, 258},
                                           // FrameEnd one below FrameStart: d is 0, one keyframe.
                                           FrameCountCase{5, 4, 1, 1},
                                           // Negative quotients truncate toward zero, not down.
                                           FrameCountCase{10, 5, 3, 0}, FrameCountCase{65535, 0, 1, -65533},
                                           FrameCountCase{65535, 0, 255, -255}),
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
            }
}

TEST(RealFrameCount, ZeroRateWithDifferentStartAndEndIsRefused) {
    for (const auto& [start, end] : {std::pair<std::uint16_t, std::uint16_t>{3, 4}, {4, 3}, {0, 65535}}) {
        const TWadAnimation a = Anim().Frames(start, end).Rate(0);
        EXPECT_FALSE(FrameCountDefined(a));
        EXPECT_THROW(RealFrameCount(a), PellomarError);
    }
    EXPECT_TRUE(FrameCountDefined(Anim().Frames(9, 9).Rate(0)));
}

TEST(AnimCommandLength, FollowsTheOpcodeTable) {
    const std::uint32_t expected[] = {0, 4, 3, 1, 1, 3, 3, 0};
    for (std::uint16_t opcode = 0; opcode < 8; ++opcode) EXPECT_EQ(AnimCommandLength(opcode), expected[opcode]);
    EXPECT_EQ(AnimCommandLength(0xFFFF), 0u);
}

} // namespace
