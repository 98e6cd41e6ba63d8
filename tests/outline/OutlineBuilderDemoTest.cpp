// The full outline of the bundled sample WAD, compared byte for byte with
// the reviewed dump in expected/demo-full.txt; and the real WAD outlined in
// both modes.
#include "OutlineBuilderTestSupport.h"

#include "support/FileBytes.h"
#include "support/SharedWads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TWad Load(const std::string& path) {
    TWad wad;
    InitWad(wad);
    LoadWad(wad, path);
    return wad;
}

TEST(OutlineBuilderDemo, FullDumpMatchesTheReviewedText) {
    const auto expectedPath = std::filesystem::path(__FILE__).parent_path() / "expected" / "demo-full.txt";
    const std::string expected = ReadFileText(expectedPath);
    ASSERT_FALSE(expected.empty()) << expectedPath;
    OutlineRun run{Load(DemoWadPath())};
    run.Build();
    EXPECT_EQ(DumpText(run.store), expected);
    // Its two damaged values: an end before its start and mesh-tree flag 7.
    EXPECT_EQ(run.counters.FixCount, 2);
    EXPECT_EQ(run.store.Text(static_cast<OutlineStore::NodeIndex>(run.counters.FocusNodeIndex)), "Mesh 00");
}

TEST(OutlineBuilderDemo, Tut1OutlinesInBothModes) {
    SKIP_WITHOUT_TUT1();
    OutlineRun run{Load(Tut1WadPath())};
    run.Build(true);
    EXPECT_EQ(run.store.Count(), 17u + 109 * 7 + 11 * 16);
    run.Build();
    EXPECT_GT(run.store.Count(), 100000u);
    // 27 animations whose keyframes run past the end of the frame data.
    const std::string dump = DumpText(run.store);
    std::size_t outside = 0;
    for (auto at = dump.find("outside the frame data"); at != std::string::npos;
         at = dump.find("outside the frame data", at + 1))
        ++outside;
    EXPECT_EQ(outside, 27u);
}

} // namespace
