// Mesh-tree groups and nesting flags as every reader decodes them: the four
// flags with their pop and push parts, and damage (any word above 3 read
// unsigned, negative words included) taken as flag 0.
#include "wad/MeshTree.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(NestingFlag, DecodesTheFourFlagsAndTakesDamageAsZero) {
    struct Case {
        std::int32_t word;
        NestingFlag flag;
        bool damaged, pops, pushes;
    };
    const Case cases[] = {
        {0, NestingFlag::HangBelowPrevious, false, false, false},
        {1, NestingFlag::Pop, false, true, false},
        {2, NestingFlag::Push, false, false, true},
        {3, NestingFlag::PopAndPush, false, true, true},
        // 5 and 7 hold the pop bit and 6 the push bit, yet they are damage.
        {4, NestingFlag::HangBelowPrevious, true, false, false},
        {5, NestingFlag::HangBelowPrevious, true, false, false},
        {6, NestingFlag::HangBelowPrevious, true, false, false},
        {7, NestingFlag::HangBelowPrevious, true, false, false},
        {-1, NestingFlag::HangBelowPrevious, true, false, false},
        {INT_MIN, NestingFlag::HangBelowPrevious, true, false, false},
        {INT_MAX, NestingFlag::HangBelowPrevious, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDamagedNestingFlag(c.word), c.damaged) << c.word;
        const NestingFlag flag = DecodeNestingFlag(c.word);
        EXPECT_EQ(flag, c.flag) << c.word;
        EXPECT_EQ(Pops(flag), c.pops) << c.word;
        EXPECT_EQ(Pushes(flag), c.pushes) << c.word;
    }
}

TEST(MeshGroup, DecodesEachWholeGroupWithItsFlagAsStored) {
    const std::vector<std::int32_t> words{2, 10, -20, 30, 9, 1, 2, 3, 1, 5};
    ASSERT_EQ(WholeMeshGroups(words), 2u); // the last two words are no group
    const MeshGroup first = DecodeMeshGroup(words, 0);
    EXPECT_EQ(first.FlagWord, 2);
    EXPECT_EQ(first.Flag, NestingFlag::Push);
    EXPECT_EQ(first.Dx, 10);
    EXPECT_EQ(first.Dy, -20);
    EXPECT_EQ(first.Dz, 30);
    const MeshGroup second = DecodeMeshGroup(words, 1);
    EXPECT_EQ(second.FlagWord, 9);
    EXPECT_EQ(second.Flag, NestingFlag::HangBelowPrevious);
    EXPECT_EQ(second.Dx, 1);
    EXPECT_EQ(MeshGroupFirstWord(1), 4u);
}

} // namespace
