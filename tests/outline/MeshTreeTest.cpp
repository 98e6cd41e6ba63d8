// The mesh-tree section: nesting by flag, the level table at its edges
// (pops at level 2 and 1, pop-and-push at level 1, nesting without a depth
// limit) and the repair of damaged flags.
#include "OutlineBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MeshTreeCase {
    const char* name;
    std::vector<std::int32_t> words;
    const char* section; // the lines below "# Mesh Tree: ", one tab per level below the header
    int fixes;
    std::vector<std::int32_t> repaired; // the record's words afterwards
};

class MeshTreeListing : public ::testing::TestWithParam<MeshTreeCase> {};

TEST_P(MeshTreeListing, NestsAndRepairsAsTheFlagsSay) {
    const MeshTreeCase& c = GetParam();
    WadFixture f;
    f.MeshTree = c.words;
    OutlineRun run{f};
    run.Build();
    EXPECT_EQ(SectionText(run.store, "# Mesh Tree: "), c.section);
    EXPECT_EQ(run.counters.FixCount, c.fixes);
    EXPECT_EQ(run.platform.beeps, c.fixes);
    EXPECT_EQ(run.wad.MeshTree, c.repaired);
    const auto meshZero = FindNode(run.store, "Mesh 00");
    EXPECT_EQ(run.counters.FocusNodeIndex, c.words.empty() ? 0 : static_cast<std::int32_t>(meshZero));
}

const MeshTreeCase kCases[] = {
    {"NoWords", {}, "", 0, {}},
    {"OneGroup", {0, 10, 20, 30},
     "\tMesh 00\n"
     "\t\tMesh 01: (0,10,20,30)\n",
     0, {0, 10, 20, 30}},
    {"WorkedExample", {0, 0, 0, 0, 2, 0, -50, 12, 3, 1, 2, 3, 1, 4, 5, 6},
     "\tMesh 00\n"
     "\t\tMesh 01: (0,0,0,0)\n"
     "\t\t\tMesh 02: (2,0,-50,12)\n"
     "\t\t\tMesh 03: (3,1,2,3)\n"
     "\t\t\tMesh 04: (1,4,5,6)\n",
     0, {0, 0, 0, 0, 2, 0, -50, 12, 3, 1, 2, 3, 1, 4, 5, 6}},
    {"FlagZeroHangsBelowThePreviousMesh", {0, 1, 1, 1, 0, 2, 2, 2},
     "\tMesh 00\n"
     "\t\tMesh 01: (0,1,1,1)\n"
     "\t\t\tMesh 02: (0,2,2,2)\n",
     0, {0, 1, 1, 1, 0, 2, 2, 2}},
    {"FlagSevenShownRepairedAndCounted", {0, 1, 1, 1, 7, 2, 2, 2},
     "\tMesh 00\n"
     "\t\tMesh 01: (0,1,1,1)\n"
     "\t\t\tMesh 02: (7,2,2,2)\n",
     1, {0, 1, 1, 1, 0, 2, 2, 2}},
    {"AllOneBitsFlagShowsMinusOne", {-1, 1, 2, 3},
     "\tMesh 00\n"
     "\t\tMesh 01: (-1,1,2,3)\n",
     1, {0, 1, 2, 3}},
    {"UnfinishedGroupAddsNoLineButIsRepaired", {0, 1, 2, 3, 9, 8},
     "\tMesh 00\n"
     "\t\tMesh 01: (0,1,2,3)\n",
     1, {0, 1, 2, 3, 0, 8}},
    {"OneWordShowsMeshZeroAlone", {4}, "\tMesh 00\n", 1, {0}},
    {"ThreeWordsShowMeshZeroAlone", {3, 5, 6}, "\tMesh 00\n", 0, {3, 5, 6}},
    // A pop at level 2 puts the mesh next to "Mesh 00", below the header;
    // a pop-and-push there adds no line, yet the number advances.
    {"PopFromLevelTwoThenPopAndPush", {1, 1, 1, 1, 3, 2, 2, 2, 0, 3, 3, 3},
     "\tMesh 00\n"
     "\tMesh 01: (1,1,1,1)\n"
     "\t\tMesh 03: (0,3,3,3)\n",
     0, {1, 1, 1, 1, 3, 2, 2, 2, 0, 3, 3, 3}},
    // Further pops stay at level 1, whose entry is now the mesh placed there.
    {"PopsStayAtLevelOne", {1, 1, 1, 1, 1, 2, 2, 2, 1, 3, 3, 3},
     "\tMesh 00\n"
     "\tMesh 01: (1,1,1,1)\n"
     "\t\tMesh 02: (1,2,2,2)\n"
     "\t\t\tMesh 03: (1,3,3,3)\n",
     0, {1, 1, 1, 1, 1, 2, 2, 2, 1, 3, 3, 3}},
    {"PushThenPopReturnsToTheSameParent", {0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
     "\tMesh 00\n"
     "\t\tMesh 01: (0,0,0,0)\n"
     "\t\t\tMesh 02: (2,0,0,0)\n"
     "\t\t\t\tMesh 03: (2,0,0,0)\n"
     "\t\t\t\tMesh 04: (1,0,0,0)\n"
     "\t\t\tMesh 05: (1,0,0,0)\n",
     0, {0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MeshTreeListing, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(MeshTreeListing, NestsBeyondAHundredLevels) {
    constexpr int kPushes = 150;
    WadFixture f;
    f.MeshTree = {0, 0, 0, 0};
    for (int i = 0; i < kPushes; ++i) f.MeshTree.insert(f.MeshTree.end(), {2, i, 0, 0});
    for (int i = 0; i < kPushes; ++i) f.MeshTree.insert(f.MeshTree.end(), {1, i, 0, 0});
    OutlineRun run{f};
    run.Build();

    const std::vector<int> depth = Depths(run.store);
    const auto meshZero = static_cast<std::size_t>(FindNode(run.store, "Mesh 00"));
    // Mesh 01 hangs below Mesh 00; each push goes one level deeper.
    const auto deepest = static_cast<std::size_t>(FindNode(run.store, "Mesh 51: (2,149,0,0)"));
    ASSERT_NE(deepest, OutlineStore::kNoNode);
    EXPECT_EQ(depth[deepest], depth[meshZero] + 1 + kPushes);
    // The first pop hangs beside the last push, the last one below Mesh 01.
    const auto firstPop = static_cast<std::size_t>(FindNode(run.store, "Mesh 52: (1,0,0,0)"));
    EXPECT_EQ(run.store.Parent(static_cast<OutlineStore::NodeIndex>(firstPop)),
              run.store.Parent(static_cast<OutlineStore::NodeIndex>(deepest)));
    const auto lastPop = FindNode(run.store, "Mesh 01: (1,149,0,0)");
    ASSERT_NE(lastPop, OutlineStore::kNoNode);
    EXPECT_EQ(run.store.Text(run.store.Parent(lastPop)), "Mesh 01: (0,0,0,0)");
    EXPECT_EQ(run.counters.FixCount, 0);
}

} // namespace
