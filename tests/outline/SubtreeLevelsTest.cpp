// How many levels below a line fit under a line limit.
#include "outline/SubtreeLevels.h"

#include <gtest/gtest.h>

namespace {

// root -> 3 sections; section s holds 2 items of 4 fields each; section 2 also
// a flat list of 50 lines. Levels: 1: 3 lines, 2: 6 + 50 = 56, 3: 24.
OutlineStore SampleStore() {
    OutlineStore store;
    const auto root = store.AddRoot("WAD");
    for (int s = 0; s < 3; ++s) {
        const auto section = store.AddChild(root, "section");
        for (int i = 0; i < 2; ++i) {
            const auto item = store.AddChild(section, "item");
            for (int f = 0; f < 4; ++f) store.AddChild(item, "field");
        }
        // The words hang directly below the last section, beside its two items, so they count at
        // level 2 and have nothing below them.
        if (s == 2)
            for (int w = 0; w < 50; ++w) store.AddChild(section, "word");
    }
    // Sealing builds the index that Child needs; a later addition would drop it.
    store.Seal();
    return store;
}

// `lines` is the expected total over the opened levels, without the starting node itself.
struct Case {
    const char* name;
    std::size_t limit;
    int levels;
    bool all;
    std::size_t lines;
};

class SubtreeLevelsTest : public ::testing::TestWithParam<Case> {};

TEST_P(SubtreeLevelsTest, OpensAsManyLevelsAsFit) {
    const Case& c = GetParam();
    const OutlineStore store = SampleStore();
    const SubtreeLevels got = LevelsToOpen(store, 0, c.limit);
    EXPECT_EQ(got.Levels, c.levels);
    EXPECT_EQ(got.All, c.all);
    EXPECT_EQ(got.Lines, c.lines);
}

// Running totals from the root are 3, 3 + 56 = 59 and 59 + 24 = 83. A level opens only if its
// whole total fits, the limit included: 82 falls back to 59, 58 to 3. The first level opens even
// over the limit.
const Case kCases[] = {
    {"everything_fits", 1000, 3, true, 83},
    {"exactly_everything", 83, 3, true, 83},
    {"one_line_short", 82, 2, false, 59},
    {"two_levels", 59, 2, false, 59},
    {"only_the_first_level", 58, 1, false, 3},
    {"fewer_than_the_children_still_opens_the_node", 1, 1, false, 3},
};
// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Limits, SubtreeLevelsTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SubtreeLevels, TooManyChildrenAreOneLevelWhetherOrNotAnythingIsBelowThem) {
    const OutlineStore store = SampleStore();
    const auto lastSection = store.Child(0, 2); // 2 items with fields, 50 words
    // 2 items + 50 words = 52 lines exceed 10 but still open; the items' 8 fields stay closed, so
    // All is false.
    const SubtreeLevels crowded = LevelsToOpen(store, lastSection, 10);
    EXPECT_EQ(crowded.Levels, 1);
    EXPECT_FALSE(crowded.All);
    EXPECT_EQ(crowded.Lines, 52u);

    OutlineStore flat;
    const auto root = flat.AddRoot("WAD");
    for (int w = 0; w < 20; ++w) flat.AddChild(root, "word");
    flat.Seal();
    // 20 lines also exceed 10, yet All is true because no word has children.
    const SubtreeLevels words = LevelsToOpen(flat, root, 10);
    EXPECT_EQ(words.Levels, 1);
    EXPECT_TRUE(words.All);
    // Node 5 is a word: the root is 0 and the words are 1 to 20.
    const SubtreeLevels leaf = LevelsToOpen(flat, 5, 10);
    EXPECT_EQ(leaf.Levels, 1);
    EXPECT_TRUE(leaf.All);
    EXPECT_EQ(leaf.Lines, 0u);
}

} // namespace
