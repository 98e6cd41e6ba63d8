// Finding outline lines by text: case, wrapping both ways, slices, and the
// outline of a real build.
#include "OutlineBuilderTestSupport.h"
#include "outline/OutlineSearch.h"
#include "support/SharedWads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using NodeIndex = OutlineStore::NodeIndex;

TWad LoadDemo() { return LoadedWad(DemoWadPath()); }

TEST(ContainsFolded, IgnoresAsciiCaseOnly) {
    struct Case {
        const char* text;
        const char* needle;
        bool found;
    } cases[] = {
        {"Frame 03", "frame 03", true}, {"FRAME 03", "Frame 03", true}, {"Frame 03", "ame 0", true},
        {"Frame 03", "Frame 030", false}, {"Frame 0", "frame 03", false}, {"FrFrame", "frame", true},
        {"", "a", false}, {"abc", "", true}, {"\xC9t\xE9", "\xE9", true}, {"\xC9t\xE9", "\xC9T", true},
        {"[\\]", "{|}", false}, // the bytes just past Z and z are not letters
    };
    // Only the needle is folded beforehand; the text goes in as written, so ContainsFolded has to
    // fold it while comparing. In "FrFrame" the match that starts at the first "Fr" fails at the
    // third letter, and the search must still find the one starting at index 2.
    for (const Case& c : cases)
        EXPECT_EQ(ContainsFolded(c.text, FoldCase(c.needle)), c.found) << c.text << " / " << c.needle;
}

OutlineStore Lines() {
    OutlineStore store;
    const NodeIndex root = store.AddRoot("WAD");     // 0
    const NodeIndex a = store.AddChild(root, "Animation 00"); // 1
    store.AddChild(a, "FrameEnd: 3");                // 2
    const NodeIndex b = store.AddChild(root, "Animation 01"); // 3
    store.AddChild(b, "frameend: 4");                // 4
    store.AddChild(root, "Movable 0");               // 5
    store.Seal();
    return store;
}

TEST(OutlineSearch, NextAndPreviousWrapFromAnyLine) {
    const OutlineStore store = Lines();
    OutlineSearch search(store);
    search.Start("FRAMEEND");
    search.Finish();
    ASSERT_THAT(search.Matches(), ElementsAre(2u, 4u));
    EXPECT_EQ(search.Next(0, true), 2u);
    EXPECT_EQ(search.Next(2, true), 4u);
    // With the third argument true the starting line itself may be the answer: from 2 this gives
    // 2, where the call above moved on to 4.
    EXPECT_EQ(search.Next(2, true, true), 2u);
    EXPECT_EQ(search.Next(4, true), 2u); // wraps
    EXPECT_EQ(search.Next(5, true), 2u);
    EXPECT_EQ(search.Next(4, false), 2u);
    EXPECT_EQ(search.Next(2, false), 4u); // wraps
    EXPECT_EQ(search.Next(3, false), 2u);
    EXPECT_EQ(search.Next(3, false, true), 2u);
    EXPECT_EQ(search.Rank(4), 2u);
    EXPECT_EQ(search.Rank(3), 0u);

    search.Start("movable 9");
    search.Finish();
    EXPECT_TRUE(search.Matches().empty());
    EXPECT_EQ(search.Next(0, true), OutlineStore::kNoNode);
    // An empty needle is done at once, without Finish, and matches nothing, although
    // ContainsFolded finds it in any text.
    search.Start("");
    EXPECT_TRUE(search.Done());
    EXPECT_TRUE(search.Matches().empty());
}

TEST(OutlineSearch, SlicesFindWhatOneScanFinds) {
    OutlineRun run{LoadDemo()};
    run.Build();
    OutlineSearch whole(run.store);
    whole.Start("frame 0");
    whole.Finish();
    std::vector<NodeIndex> expected;
    // This case-sensitive prefix test equals the search only while the sample has "frame 0" solely
    // at line starts and spelled this way.
    for (NodeIndex i = 0; i < run.store.Count(); ++i)
        if (std::string(run.store.Text(i)).starts_with("Frame 0")) expected.push_back(i);
    EXPECT_EQ(whole.Matches(), expected);

    OutlineSearch sliced(run.store);
    sliced.Start("frame 0");
    // Starts at 1 because the loop does not count the final Scan, the one that returns true.
    int slices = 1;
    while (!sliced.Scan(7)) ++slices;
    // Without this, a Scan that ignored its limit and finished in one call would still pass.
    EXPECT_GT(slices, 10);
    EXPECT_EQ(sliced.Matches(), expected);
}

} // namespace
