// The values the full outline repairs, as their lines show them and as the
// record holds them afterwards: each expected pair is stated by hand, and the
// built outline's lines and record are held to the list.
#include "OutlineBuilderTestSupport.h"

#include "outline/OutlinePlaces.h"
#include "outline/RepairedValues.h"
#include "wad/OutlineRepairs.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Expected {
    std::string_view record;
    std::int64_t index;
    std::int64_t shown;
    std::int64_t repaired;
};

struct RepairedValuesCase {
    const char* name;
    std::vector<TWadAnimation> animations;
    std::vector<std::int32_t> meshTree;
    std::vector<Expected> values;
};

class RepairedValuesOf : public ::testing::TestWithParam<RepairedValuesCase> {};

// The number a line shows for a repaired value: a FrameEnd line's value, or a
// mesh-tree group's first number (its flag).
std::int64_t ShownNumber(std::string_view text) {
    const std::size_t at = text.starts_with("FrameEnd: ") ? text.find(' ') + 1 : text.find('(') + 1;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    EXPECT_EQ(error, std::errc()) << text;
    return value;
}

TEST_P(RepairedValuesOf, ListsWhatTheLineShowsAndWhatTheRecordHolds) {
    const RepairedValuesCase& c = GetParam();
    WadFixture f = WadFixture::SingleObject(3);
    f.Animations = c.animations;
    f.MeshTree = c.meshTree;
    const TWad loaded = f.Wad();
    const std::vector<WadRepair> repairs = ListOutlineRepairs(loaded);
    const std::vector<RepairedValue> values = RepairedValues(repairs);

    ASSERT_EQ(values.size(), c.values.size());
    OutlineRun run{f};
    run.Build();
    for (std::size_t v = 0; v < values.size(); ++v) {
        const WadRepair& first = repairs[values[v].FirstRepair];
        EXPECT_EQ(first.Record, c.values[v].record);
        EXPECT_EQ(first.Index, c.values[v].index);
        EXPECT_EQ(values[v].Shown, c.values[v].shown) << first.Record << ' ' << first.Index;
        EXPECT_EQ(values[v].Repaired, c.values[v].repaired) << first.Record << ' ' << first.Index;
        EXPECT_EQ(values[v].LineShowsRepaired(), c.values[v].shown == c.values[v].repaired);

        // The outline's own line and record agree with the list.
        const OutlineStore::NodeIndex line = LineOfValue(run.store, run.wad, first.Record, first.Index, first.Field);
        EXPECT_EQ(ShownNumber(run.store.Text(line)), values[v].Shown) << run.store.Text(line);
        const std::int64_t held = first.Kind == WadRepairKind::MeshTreeFlag
                                      ? run.wad.MeshTree[static_cast<std::size_t>(first.Index)]
                                      : run.wad.Animations[static_cast<std::size_t>(first.Index)].FrameEnd;
        EXPECT_EQ(held, values[v].Repaired);
    }
}

TWadAnimation Frames(std::uint16_t start, std::uint16_t end) { return Anim().Size(12).Rate(1).Frames(start, end); }

const RepairedValuesCase kCases[] = {
    {"NothingRepaired", {Frames(0, 0)}, {0, 0, 100, 0, 2, 0, 200, 0}, {}},
    // A nesting flag above 3 becomes 0; its group's line keeps what was read.
    {"NestingFlagSeven", {Frames(0, 0)}, {0, 0, 100, 0, 7, 0, 200, 0}, {{"MeshTree", 4, 7, 0}}},
    {"NestingFlagAllOnes", {Frames(0, 0)}, {-1, 0, 100, 0, 2, 0, 200, 0}, {{"MeshTree", 0, -1, 0}}},
    // FrameEnd below FrameStart is moved up to it before its line is written.
    {"FrameEndBeforeStart", {Frames(5, 3)}, {0, 0, 100, 0}, {{"Animation", 0, 5, 5}}},
    // FrameEnd 65535 becomes 0 after the animation section showed it.
    {"FrameEndMissing", {Frames(0, 0), Frames(0, 65535)}, {0, 0, 100, 0}, {{"Animation", 1, 65535, 0}}},
    // FrameStart 65535 with FrameEnd 0: moved up to 65535 (shown), then set back to 0.
    {"MovedUpThenMissing", {Frames(65535, 0)}, {0, 0, 100, 0}, {{"Animation", 0, 65535, 0}}},
    // Several at once, in the order the outline makes them: the animation
    // section's, the mesh tree's, the keyframe section's.
    {"AllKinds",
     {Frames(4, 2), Frames(0, 65535)},
     {0, 0, 100, 0, 9, 0, 200, 0},
     {{"Animation", 0, 4, 4}, {"MeshTree", 4, 9, 0}, {"Animation", 1, 65535, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Outline, RepairedValuesOf, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
